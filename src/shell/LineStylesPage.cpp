#include "shell/LineStylesPage.h"

#include "core/LanguageManager.h"
#include "storage/glt2/Glt2Tables.h"
#include "views/StoredColor.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <bit>

namespace {

enum TColumn { ColParam, ColColor, ColWidth };

// The computed quantities of the charts, numbered from 1.
const char *const kQuantities[] = {
    "E1 + E2", "dE1", "dE2", "dE4", "dE3", "dV1", "dV2", "dV3", "dV4", "dV5", "dM1", "dM2", "dM3", "dM4", "dM5",
    "dH3", "dH", "dH1", "dH2", "dV12-", "dV12+", "dM12-", "dM12+", "DT", "T1", "T2", "T3", "T4", "T5", "V1", "V2",
};

QIcon PenPicture(int width)
{
    QPixmap pixmap(40, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, width));
    p.drawLine(2, 6, 38, 6);
    return QIcon(pixmap);
}

} // namespace

TLineStylesPage::TLineStylesPage(TCounterDB &db, QWidget *parent)
    : QWidget(parent), FDataBase(db), FTable(new QTableWidget(0, 3))
{
    ApplyTexts();
    FTable->horizontalHeader()->setSectionResizeMode(ColParam, QHeaderView::Stretch);
    FTable->verticalHeader()->hide();
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(FTable, &QTableWidget::cellDoubleClicked, this, &TLineStylesPage::ChooseColor);
    (new QVBoxLayout(this))->addWidget(FTable);
}

void TLineStylesPage::ApplyTexts()
{
    FTable->setHorizontalHeaderLabels({Tr("hcOptionParam", QStringLiteral("Параметр")),
                                       Tr("hcOptionColor", QStringLiteral("Цвет линии")),
                                       Tr("hcOptionWidth", QStringLiteral("Толщина линии"))});
}

QString TLineStylesPage::RowName(const TLineStyle &style)
{
    if (style.FTYPE == 1)
        return style.FID >= 1 && style.FID <= qint64(std::size(kQuantities))
                   ? QString::fromLatin1(kQuantities[style.FID - 1]) : QString::number(style.FID);
    const auto bit = quint64(style.FID);
    const int position = std::has_single_bit(bit) ? std::countr_zero(bit) : -1;
    return position >= 0 && position < int(kGlt2FieldNames.size())
               ? QString::fromLatin1(kGlt2FieldNames[position]) : QString::number(style.FID);
}

void TLineStylesPage::Load()
{
    FStyles = LoadLineStyles(FDataBase);
    FTable->setRowCount(int(FStyles.size()));
    for (int row = 0; row < FStyles.size(); ++row) {
        const TLineStyle &style = FStyles[row];
        FTable->setItem(row, ColParam, new QTableWidgetItem(RowName(style)));
        auto *colour = new QTableWidgetItem;
        colour->setBackground(ColorFromStored(style.COLOR));
        FTable->setItem(row, ColColor, colour);
        auto *width = new QComboBox;
        for (int pen = 1; pen <= 5; ++pen)
            width->addItem(PenPicture(pen), QString::number(pen));
        width->setCurrentIndex(qBound(0, style.WIDTH, 4));
        connect(width, &QComboBox::activated, this, [this, row](int index) { SetWidth(row, index + 1); });
        FTable->setCellWidget(row, ColWidth, width);
    }
}

void TLineStylesPage::ChooseColor(int row, int column)
{
    if (column != ColColor)
        return;
    const QColor colour = QColorDialog::getColor(ColorFromStored(FStyles[row].COLOR), this);
    if (colour.isValid())
        SetColor(row, colour);
}

void TLineStylesPage::SetColor(int row, const QColor &colour)
{
    FStyles[row].COLOR = StoredFromColor(colour);
    StoreLineColor(FDataBase, FStyles[row]);
    FTable->item(row, ColColor)->setBackground(colour);
}

void TLineStylesPage::SetWidth(int row, int penWidth)
{
    FStyles[row].WIDTH = penWidth - 1;
    StoreLineWidth(FDataBase, FStyles[row]);
}
