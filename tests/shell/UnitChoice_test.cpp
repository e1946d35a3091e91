#include "shell/UnitChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog and acts on it once it is shown, as a user would.
int Choose(const std::function<void(QDialog &)> &act)
{
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog)
            act(*dialog);
    });
    return ChooseReportUnits(nullptr);
}

TEST(UnitChoice, OffersBothNamingsPresetToTheSecond)
{
    QStringList items;
    QString title;
    int width = 0;
    const int chosen = Choose([&](QDialog &dialog) {
        title = dialog.windowTitle();
        width = dialog.width();
        auto *units = dialog.findChild<QComboBox *>();
        for (int i = 0; i < units->count(); ++i)
            items << units->itemText(i);
        EXPECT_EQ(units->currentIndex(), 1);
        dialog.findChild<QPushButton *>()->click();
    });
    EXPECT_EQ(title, QStringLiteral("Выбор единиц измерения"));
    // Room for the whole title beside the frame's buttons.
    EXPECT_GT(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
    EXPECT_EQ(items, (QStringList{QStringLiteral("V, м3 -> M, т"), QStringLiteral("M, т -> V, м3")}));
    EXPECT_EQ(chosen, 1);
}

TEST(UnitChoice, AnswersTheChoiceOnlyForTheReportButton)
{
    EXPECT_EQ(Choose([](QDialog &dialog) {
                  dialog.findChild<QComboBox *>()->setCurrentIndex(0);
                  EXPECT_EQ(dialog.findChild<QPushButton *>()->text(), QStringLiteral("Формировать отчет"));
                  dialog.findChild<QPushButton *>()->click();
              }),
              0);
    EXPECT_EQ(Choose([](QDialog &dialog) { dialog.reject(); }), -1);
}

} // namespace
