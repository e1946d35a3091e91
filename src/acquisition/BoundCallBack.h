#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

// A record callback of a reading thread. Set with a receiver, it is skipped
// once the receiver is gone (a view closed while its reading ran).
template <typename TCall>
class TBoundCallBack {
public:
    void Set(TCall call, QObject *receiver)
    {
        FCall = std::move(call);
        FReceiver = receiver;
        FBound = receiver != nullptr;
    }

    template <typename... TArgs>
    void operator()(TArgs &&...args) const
    {
        if (FCall && (!FBound || FReceiver))
            FCall(std::forward<TArgs>(args)...);
    }

private:
    TCall FCall;
    QPointer<QObject> FReceiver;
    bool FBound = false;
};
