#pragma once

class QWidget;

// Sizes a window to its contents, and wide enough that the window manager
// shows its whole title instead of "Вы… ия". Called again after a language
// switch, whose texts may be longer.
void FitToContents(QWidget *window);
