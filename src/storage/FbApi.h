#pragma once

// A thin layer over the Firebird OO API: the process-wide entry points, an
// owned status, interface references released on scope exit, and the
// translation of Firebird errors into EDatabaseError.

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>

#include <utility>

namespace fb {

Firebird::IMaster *Master();
Firebird::IUtil *Util();
// The dispatcher: routes to the embedded engine or to a server by the
// connection string and options.
Firebird::IProvider *Provider();

// A status that throws Firebird::FbException on error and is disposed on
// scope exit.
class Status {
public:
    Status() : FWrapper(Master()->getStatus()) {}
    ~Status() { FWrapper.dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *get() { return &FWrapper; }

private:
    Firebird::ThrowStatusWrapper FWrapper;
};

// Owns one reference to a Firebird interface and releases it on scope exit.
// Operations that free the object themselves (commit, close, detach, free)
// are followed by Forget().
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T *p) : FPtr(p) {}
    ~Ref() { reset(); }
    Ref(Ref &&other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    Ref &operator=(Ref &&other) noexcept
    {
        if (this != &other) {
            reset();
            FPtr = std::exchange(other.FPtr, nullptr);
        }
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    T *get() const { return FPtr; }
    T *operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    void Forget() { FPtr = nullptr; }
    void reset(T *p = nullptr)
    {
        if (FPtr)
            FPtr->release();
        FPtr = p;
    }

private:
    T *FPtr = nullptr;
};

// The server's message of a failure, its lines joined by line breaks.
QString ErrorText(const Firebird::FbException &e);

[[noreturn]] void ThrowDatabaseError(const Firebird::FbException &e);

// Runs f; a Firebird error leaves it as EDatabaseError with the server's message.
template <class F>
decltype(auto) Guarded(F &&f)
{
    try {
        return f();
    } catch (const Firebird::FbException &e) {
        ThrowDatabaseError(e);
    }
}

// A parameter block (of a connection, a service attachment or a service
// request) built item by item.
class ParamBlock {
public:
    explicit ParamBlock(unsigned kind);
    ~ParamBlock();
    ParamBlock(const ParamBlock &) = delete;
    ParamBlock &operator=(const ParamBlock &) = delete;

    ParamBlock &Tag(unsigned char tag);
    ParamBlock &Int(unsigned char tag, int value);
    ParamBlock &Text(unsigned char tag, const QString &value);
    unsigned Length();
    const unsigned char *Buffer();

private:
    Status FStatus;
    Firebird::IXpbBuilder *FBuilder;
};

} // namespace fb
