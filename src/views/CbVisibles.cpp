#include "views/CbVisibles.h"

#include "core/ColumnCaption.h"
#include "core/LanguageManager.h"
#include "core/TableKinds.h"
#include "views/DialogSize.h"
#include "views/ViewHelp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPerRow = 10;

} // namespace

TcbVisibles::TcbVisibles(QWidget *parent)
    : QDialog(parent), FGrid(new QGridLayout), Button1(new QPushButton)
{
    setWindowTitle(Tr("cbCaption", QStringLiteral("Видимость колонок")));
    Button1->setText(Tr("btClose", QStringLiteral("Закрыть")));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(225, 250, 228));
    setPalette(palette);
    setAutoFillBackground(true);
    FGrid->setHorizontalSpacing(12);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FGrid);
    layout->addStretch();
    layout->addWidget(Button1, 0, Qt::AlignRight);
}

// Ten boxes to a row, each wide enough for its whole caption.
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
        auto *box = new QCheckBox(CaptionOf ? CaptionOf(field)
                                            : GetColumnCaption(field.FRazr, field.FName, FTType, true, field.fType),
                                  this);
        box->setToolTip(CaptionOf ? CaptionOf(field) : GetColumnCaption(field.FRazr, field.FName, FTType, false, field.fType));
        box->setChecked(field.FVisible == 1);
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { Ffields->Items(i).FVisible = checked ? 1 : 0; });
        FGrid->addWidget(box, i / kPerRow, i % kPerRow);
        FBoxes << box;
    }
    FitToContents(this);
}

void TcbVisibles::Execute(TFieldInfoCollection &Fields)
{
    Build(Fields);
    exec();
}

void TcbVisibles::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        OpenHelp(QStringLiteral("meter-view.html#columns"));
    else
        QDialog::keyPressEvent(event);
}
