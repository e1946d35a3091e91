#pragma once

#include <QString>

#include <functional>

class QWidget;

// What long work reports as it goes: the share done, 0 to 1.
using TProgress = std::function<void(double done)>;

// Runs work in a thread of its own while a progress dialog over parent
// shows how far it got: the window keeps painting meanwhile, and only the
// dialog takes input. Returns when the work has ended; whatever it threw
// is thrown here.
void RunWithProgress(QWidget *parent, const QString &title, const std::function<void(const TProgress &)> &work);
