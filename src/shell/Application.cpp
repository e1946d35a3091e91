#include "shell/Application.h"

#include "core/LogThread.h"

#include <exception>

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    } catch (...) {
        Log().Add(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}
