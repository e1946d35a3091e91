#include "views/DialogSize.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The frame's icon and buttons beside the title, and its margins.
constexpr int kTitleDecoration = 150;

int TitleWidth(const QWidget *window)
{
    QFont font = QApplication::font();
    font.setBold(true);   // window managers mostly draw titles bold
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleDecoration;
}

} // namespace

void FitToContents(QWidget *window)
{
    // A window shown once and hidden is not laid out again on its own: the
    // sizes its new texts need are taken now.
    if (QLayout *layout = window->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // Not adjustSize: it keeps a window within two thirds of the screen,
    // which cuts the texts of a window that needs more.
    const int title = TitleWidth(window);
    window->setMinimumWidth(std::max(window->minimumSizeHint().width(), title));
    window->resize(window->sizeHint().expandedTo(window->minimumSize()));
    // Lays the contents out now, so that a window not shown yet tells its geometry.
    if (QLayout *layout = window->layout())
        layout->setGeometry(window->rect());
}
