#include "views/CbVisibles.h"

#include "core/ColumnCaption.h"
#include "core/LanguageManager.h"
#include "core/TableKinds.h"
#include "storage/glt2/Glt2Tables.h"
#include "views/ViewHelp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QKeyEvent>

namespace {

constexpr int kPerRow = 10;
constexpr int kStep = 70;
constexpr int kWidth = 700;

} // namespace

TcbVisibles::TcbVisibles(QWidget *parent) : QDialog(parent), Button1(new QPushButton(this))
{
    setWindowTitle(Tr("cbCaption", QStringLiteral("Видимость колонок")));
    Button1->setText(Tr("btClose", QStringLiteral("Закрыть")));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(225, 250, 228));
    setPalette(palette);
    setAutoFillBackground(true);
    resize(470, 68);
}

void TcbVisibles::Build(TFieldInfoCollection &Fields)
{
    Ffields = &Fields;
    qDeleteAll(FBoxes);
    FBoxes.clear();
    for (int i = 0; i < Fields.Count(); ++i) {
        const TFieldInfo &field = Fields.Items(i);
        // The current table never shows TRUN2; its place stays empty.
        if (FTType == tkReal && field.fType == FieldBit(35)) {
            FBoxes << nullptr;
            continue;
        }
        auto *box = new QCheckBox(GetColumnCaption(field.FRazr, field.FName, FTType, true, field.fType), this);
        box->setToolTip(GetColumnCaption(field.FRazr, field.FName, FTType, false, field.fType));
        box->setGeometry((i % kPerRow) * kStep, (i / kPerRow) * 20 + 5, kStep, 17);
        box->setChecked(field.FVisible == 1);
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { Ffields->Items(i).FVisible = checked ? 1 : 0; });
        box->show();
        FBoxes << box;
    }
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);
    resize(kWidth, (Fields.Count() / kPerRow) * 30 + 70);
}

void TcbVisibles::Execute(TFieldInfoCollection &Fields)
{
    Build(Fields);
    exec();
}

void TcbVisibles::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        OpenViewHelp();
    else
        QDialog::keyPressEvent(event);
}

void TcbVisibles::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Anchored to the lower right corner.
    const QSize button = Button1->sizeHint();
    Button1->setGeometry(width() - button.width() - 8, height() - button.height() - 8, button.width(), button.height());
}
