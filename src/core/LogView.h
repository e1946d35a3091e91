#pragma once

class QObject;
class QString;

// Where the log shows its rows: the list at the bottom of the main window, or
// a console sink in the tools. Rows are appended in the thread of Context().
class TLogView {
public:
    virtual ~TLogView() = default;

    // An object living in the user-interface thread; rows are appended through
    // its event loop and dropped if it is gone. A null context means the view
    // may be called directly from the log thread.
    virtual QObject *Context() = 0;

    // Appends one row, focuses it and scrolls it into view.
    virtual void AppendRow(const QString &text) = 0;
};
