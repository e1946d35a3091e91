#pragma once

#include <QString>

#include <stdexcept>

// A failure of the database: the server's message, or the layer's own when a
// caller breaks the calling order.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};
