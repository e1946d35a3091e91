/*
 * Edits the selected report object or band through a stack of three pages: a prompt when nothing
 * matches, an object page and a band page. ShowObject stores the name, and Load fills the controls
 * from the report's current layout with FLoading set, so the change signals those setters fire
 * write nothing back. After that, each control's signal calls an Apply method. It builds the new
 * value from the controls and the stored layout, passes it to TTemplateEditor by name, and emits
 * Edited through Applied only when the editor reports a change.
 */
#include "reports/ui/PropertyPanel.h"

#include "reports/DataSet.h"
#include "reports/Report.h"
#include "reports/TemplateEditor.h"

#include "core/LanguageManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indices into FPages, in the order the constructor adds the pages.
enum TPage { pgNone, pgMemo, pgBand };

QDoubleSpinBox *MmBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, 2000);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" мм"));
    // Without keyboard tracking, valueChanged fires when editing ends rather than on each typed
    // digit, so a half-typed number is not applied.
    box->setKeyboardTracking(false);
    return box;
}

// Converts between layout pixels and the millimetres the boxes show, through kPxPerMm.
double Mm(double px) { return px / kPxPerMm; }
double Px(double mm) { return mm * kPxPerMm; }

} // namespace

TPropertyPanel::TPropertyPanel(TReport &report, TTemplateEditor &editor, QWidget *parent)
    : QWidget(parent), FReport(report), FEditor(editor)
{
    auto *layout = new QVBoxLayout(this);
    FPages = new QStackedWidget(this);
    FPages->addWidget(new QLabel(Tr("rpNothingSelected", "Выберите объект или бэнд"), this));
    FPages->addWidget(BuildMemoPage());
    FPages->addWidget(BuildBandPage());
    layout->addWidget(FPages);
    layout->addStretch();
    setMinimumWidth(280);
}

QWidget *TPropertyPanel::BuildMemoPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    // Holds the controls that apply only to memos; the frame and position groups below stay shown
    // for any object.
    FMemoOnly = new QWidget(page);
    auto *memo = new QVBoxLayout(FMemoOnly);
    memo->setContentsMargins(0, 0, 0, 0);
    memo->addWidget(new QLabel(Tr("rpText", "Текст (выражения в [ ])"), page));
    FText = new QPlainTextEdit(page);
    FText->setMaximumHeight(110);
    memo->addWidget(FText);
    // Text is applied only by this button, not while it is typed.
    auto *apply = new QPushButton(Tr("rpApplyText", "Применить текст"), page);
    connect(apply, &QPushButton::clicked, this, &TPropertyPanel::ApplyText);
    memo->addWidget(apply);

    auto *fontBox = new QGroupBox(Tr("rpFont", "Шрифт"), page);
    auto *fontLayout = new QFormLayout(fontBox);
    FFont = new QFontComboBox(fontBox);
    FSize = new QDoubleSpinBox(fontBox);
    FSize->setRange(4, 72);
    FSize->setDecimals(1);
    FSize->setSuffix(QStringLiteral(" пт"));
    FSize->setKeyboardTracking(false);
    auto *styles = new QHBoxLayout;
    FBold = new QCheckBox(Tr("rpBold", "Жирный"), fontBox);
    FItalic = new QCheckBox(Tr("rpItalic", "Курсив"), fontBox);
    FUnderline = new QCheckBox(Tr("rpUnderline", "Подчеркнутый"), fontBox);
    styles->addWidget(FBold);
    styles->addWidget(FItalic);
    styles->addWidget(FUnderline);
    fontLayout->addRow(Tr("rpFontName", "Название"), FFont);
    fontLayout->addRow(Tr("rpFontSize", "Размер"), FSize);
    fontLayout->addRow(styles);
    memo->addWidget(fontBox);
    connect(FFont, &QFontComboBox::currentFontChanged, this, &TPropertyPanel::ApplyFont);
    connect(FSize, &QDoubleSpinBox::valueChanged, this, &TPropertyPanel::ApplyFont);
    for (QCheckBox *box : {FBold, FItalic, FUnderline})
        connect(box, &QCheckBox::toggled, this, &TPropertyPanel::ApplyFont);

    auto *alignBox = new QGroupBox(Tr("rpAlignment", "Выравнивание"), page);
    auto *alignLayout = new QFormLayout(alignBox);
    FHAlign = new QComboBox(alignBox);
    // ApplyAlignment casts the item index straight to THAlign, so the items must keep that enum's
    // order. The same holds for FVAlign with TVAlign and for FFormatKind with TFormatKind.
    FHAlign->addItems({Tr("rpAlignLeft", "Влево"), Tr("rpAlignRight", "Вправо"), Tr("rpAlignCenter", "По центру"),
                       Tr("rpAlignJustify", "По ширине")});
    FVAlign = new QComboBox(alignBox);
    FVAlign->addItems({Tr("rpAlignTop", "Вверх"), Tr("rpAlignBottom", "Вниз"), Tr("rpAlignMiddle", "По середине")});
    FWordWrap = new QCheckBox(Tr("rpWordWrap", "Переносить слова"), alignBox);
    alignLayout->addRow(Tr("rpHorizontal", "По горизонтали"), FHAlign);
    alignLayout->addRow(Tr("rpVertical", "По вертикали"), FVAlign);
    alignLayout->addRow(FWordWrap);
    memo->addWidget(alignBox);
    connect(FHAlign, &QComboBox::activated, this, &TPropertyPanel::ApplyAlignment);
    connect(FVAlign, &QComboBox::activated, this, &TPropertyPanel::ApplyAlignment);
    connect(FWordWrap, &QCheckBox::toggled, this, &TPropertyPanel::ApplyAlignment);

    auto *formatBox = new QGroupBox(Tr("rpDisplayFormat", "Формат вывода"), page);
    auto *formatLayout = new QFormLayout(formatBox);
    FFormatKind = new QComboBox(formatBox);
    FFormatKind->addItems({Tr("rpFormatText", "Текст"), Tr("rpFormatNumber", "Число"), Tr("rpFormatDate", "Дата и время"),
                           Tr("rpFormatBoolean", "Логический")});
    FFormatStr = new QLineEdit(formatBox);
    FFormatStr->setPlaceholderText(QStringLiteral("%2.3f  #,##0.00  dd.mm.yyyy"));
    formatLayout->addRow(Tr("rpFormatKind", "Вид"), FFormatKind);
    formatLayout->addRow(Tr("rpFormatString", "Образец"), FFormatStr);
    memo->addWidget(formatBox);
    connect(FFormatKind, &QComboBox::activated, this, &TPropertyPanel::ApplyFormat);
    connect(FFormatStr, &QLineEdit::editingFinished, this, &TPropertyPanel::ApplyFormat);
    layout->addWidget(FMemoOnly);

    auto *frameBox = new QGroupBox(Tr("rpFrame", "Рамка"), page);
    auto *frameLayout = new QGridLayout(frameBox);
    FFrameLeft = new QCheckBox(Tr("rpFrameLeft", "Слева"), frameBox);
    FFrameTop = new QCheckBox(Tr("rpFrameTop", "Сверху"), frameBox);
    FFrameRight = new QCheckBox(Tr("rpFrameRight", "Справа"), frameBox);
    FFrameBottom = new QCheckBox(Tr("rpFrameBottom", "Снизу"), frameBox);
    FFrameWidth = new QDoubleSpinBox(frameBox);
    FFrameWidth->setRange(0.1, 10);
    FFrameWidth->setSingleStep(0.5);
    FFrameWidth->setKeyboardTracking(false);
    frameLayout->addWidget(FFrameLeft, 0, 0);
    frameLayout->addWidget(FFrameTop, 0, 1);
    frameLayout->addWidget(FFrameRight, 1, 0);
    frameLayout->addWidget(FFrameBottom, 1, 1);
    frameLayout->addWidget(new QLabel(Tr("rpFrameWidth", "Толщина"), frameBox), 2, 0);
    frameLayout->addWidget(FFrameWidth, 2, 1);
    layout->addWidget(frameBox);
    for (QCheckBox *box : {FFrameLeft, FFrameTop, FFrameRight, FFrameBottom})
        connect(box, &QCheckBox::toggled, this, &TPropertyPanel::ApplyFrame);
    connect(FFrameWidth, &QDoubleSpinBox::valueChanged, this, &TPropertyPanel::ApplyFrame);

    auto *placeBox = new QGroupBox(Tr("rpPlace", "Положение"), page);
    auto *placeLayout = new QFormLayout(placeBox);
    FLeft = MmBox(placeBox);
    FTop = MmBox(placeBox);
    FWidth = MmBox(placeBox);
    FHeight = MmBox(placeBox);
    placeLayout->addRow(Tr("rpLeft", "Слева"), FLeft);
    placeLayout->addRow(Tr("rpTop", "Сверху"), FTop);
    placeLayout->addRow(Tr("rpWidth", "Ширина"), FWidth);
    placeLayout->addRow(Tr("rpHeight", "Высота"), FHeight);
    layout->addWidget(placeBox);
    for (QDoubleSpinBox *box : {FLeft, FTop, FWidth, FHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TPropertyPanel::ApplyGeometry);
    return page;
}

QWidget *TPropertyPanel::BuildBandPage()
{
    auto *page = new QGroupBox(Tr("rpBand", "Бэнд"), this);
    auto *layout = new QFormLayout(page);
    FBandHeight = MmBox(page);
    FDataSet = new QComboBox(page);
    FDataSet->setEditable(true);
    FCondition = new QLineEdit(page);
    FCondition->setPlaceholderText(QStringLiteral("kanal1.\"DT\""));
    layout->addRow(Tr("rpHeight", "Высота"), FBandHeight);
    layout->addRow(Tr("rpDataSet", "Набор данных"), FDataSet);
    layout->addRow(Tr("rpCondition", "Условие группы"), FCondition);
    connect(FBandHeight, &QDoubleSpinBox::valueChanged, this, &TPropertyPanel::ApplyBand);
    // Both picking a listed set and typing a name apply the band.
    connect(FDataSet, &QComboBox::activated, this, &TPropertyPanel::ApplyBand);
    connect(FDataSet->lineEdit(), &QLineEdit::editingFinished, this, &TPropertyPanel::ApplyBand);
    connect(FCondition, &QLineEdit::editingFinished, this, &TPropertyPanel::ApplyBand);
    return page;
}

void TPropertyPanel::ShowObject(const QString &name)
{
    FName = name;
    Load();
}

void TPropertyPanel::Load()
{
    // Set while the controls are filled, so the Apply slots that these setters trigger return
    // without writing.
    FLoading = true;
    const std::shared_ptr<const TReportLayout> held = FReport.Layout();
    const TReportLayout &layout = *held;
    // An object name is looked up first and a band name second; an empty or unknown name shows the
    // prompt page.
    if (const TViewLayout *view = FindView(layout, FName)) {
        FPages->setCurrentIndex(pgMemo);
        // Text, font, alignment and format are hidden for any object kind other than a memo.
        FMemoOnly->setVisible(view->Kind == TObjectKind::Memo);
        FText->setPlainText(view->Text);
        FFont->setCurrentFont(QFont(view->Font.Family));
        FSize->setValue(view->Font.PointSize());
        FBold->setChecked(view->Font.Bold);
        FItalic->setChecked(view->Font.Italic);
        FUnderline->setChecked(view->Font.Underline);
        FHAlign->setCurrentIndex(static_cast<int>(view->HAlign));
        FVAlign->setCurrentIndex(static_cast<int>(view->VAlign));
        FWordWrap->setChecked(view->WordWrap);
        FFormatKind->setCurrentIndex(static_cast<int>(view->Format.Kind));
        FFormatStr->setText(view->Format.FormatStr);
        FFrameLeft->setChecked(view->Frame.Sides & fsLeft);
        FFrameTop->setChecked(view->Frame.Sides & fsTop);
        FFrameRight->setChecked(view->Frame.Sides & fsRight);
        FFrameBottom->setChecked(view->Frame.Sides & fsBottom);
        FFrameWidth->setValue(view->Frame.Width);
        FLeft->setValue(Mm(view->Rect.left()));
        FTop->setValue(Mm(view->Rect.top()));
        FWidth->setValue(Mm(view->Rect.width()));
        FHeight->setValue(Mm(view->Rect.height()));
    } else if (const TBandLayout *band = FindBand(layout, FName)) {
        FPages->setCurrentIndex(pgBand);
        FBandHeight->setValue(Mm(band->Height));
        FDataSet->clear();
        // The list is rebuilt from the report's data sets on each load. The band's own name is
        // then set as the text, even when no listed set matches it.
        for (const TReportDataSet *ds : FReport.DataSets())
            FDataSet->addItem(ds->UserName());
        FDataSet->setCurrentText(band->DataSetName);
        // Only data bands take a data set and only group headers take a condition; the other
        // fields stay shown but disabled.
        FDataSet->setEnabled(band->IsData());
        FCondition->setText(band->Condition);
        FCondition->setEnabled(band->Kind == TBandKind::GroupHeader);
    } else {
        FPages->setCurrentIndex(pgNone);
    }
    FLoading = false;
}

// Edited is emitted only when the editor reports a change, so a value equal to the stored one
// triggers nothing more.
void TPropertyPanel::Applied(bool done)
{
    if (done)
        emit Edited();
}

void TPropertyPanel::ApplyText()
{
    if (!FLoading)
        Applied(FEditor.SetText(FName, FText->toPlainText()));
}

void TPropertyPanel::ApplyGeometry()
{
    // A change in any of the four boxes rebuilds the whole rectangle, in pixels, from all of them.
    if (!FLoading)
        Applied(FEditor.SetGeometry(FName, QRectF(Px(FLeft->value()), Px(FTop->value()), Px(FWidth->value()), Px(FHeight->value()))));
}

void TPropertyPanel::ApplyFont()
{
    const std::shared_ptr<const TReportLayout> layout = FReport.Layout();
    const TViewLayout *view = FindView(*layout, FName);
    // The object is looked up before the loading check; without a view there is no font to start
    // from.
    if (FLoading || !view)
        return;
    TReportFont font = view->Font;
    // The box shows the font the system substitutes (Arial may show as
    // another family); the template keeps its own name unless the user picks one.
    if (sender() == FFont)
        font.Family = FFont->currentFont().family();
    // The box is in points and the template keeps pixels at 96 per inch: 12 pt becomes 12 × 96 /
    // 72 = 16 px.
    font.PixelHeight = FSize->value() * 96.0 / 72.0;
    font.Bold = FBold->isChecked();
    font.Italic = FItalic->isChecked();
    font.Underline = FUnderline->isChecked();
    Applied(FEditor.SetFont(FName, font));
}

void TPropertyPanel::ApplyFrame()
{
    const std::shared_ptr<const TReportLayout> layout = FReport.Layout();
    const TViewLayout *view = FindView(*layout, FName);
    if (FLoading || !view)
        return;
    // Starts from the stored frame so fields not on this panel are kept, then rebuilds the side
    // mask from the four boxes: left and bottom checked gives fsLeft | fsBottom.
    TReportFrame frame = view->Frame;
    frame.Sides = (FFrameLeft->isChecked() ? fsLeft : 0) | (FFrameTop->isChecked() ? fsTop : 0)
                | (FFrameRight->isChecked() ? fsRight : 0) | (FFrameBottom->isChecked() ? fsBottom : 0);
    frame.Width = FFrameWidth->value();
    Applied(FEditor.SetFrame(FName, frame));
}

void TPropertyPanel::ApplyAlignment()
{
    if (FLoading)
        return;
    // SetWordWrap is on the left of the ||, so it runs even when the alignment changed; Edited is
    // emitted if either call made a change.
    const bool aligned = FEditor.SetAlignment(FName, static_cast<THAlign>(FHAlign->currentIndex()),
                                              static_cast<TVAlign>(FVAlign->currentIndex()));
    Applied(FEditor.SetWordWrap(FName, FWordWrap->isChecked()) || aligned);
}

void TPropertyPanel::ApplyFormat()
{
    if (FLoading)
        return;
    TDisplayFormat format;
    format.Kind = static_cast<TFormatKind>(FFormatKind->currentIndex());
    format.FormatStr = FFormatStr->text();
    const std::shared_ptr<const TReportLayout> layout = FReport.Layout();
    const TViewLayout *view = FindView(*layout, FName);
    // The separators are not on the panel, so they are copied from the stored format; without a
    // view the defaults remain.
    if (view) {
        format.DecimalSeparator = view->Format.DecimalSeparator;
        format.ThousandSeparator = view->Format.ThousandSeparator;
    }
    Applied(FEditor.SetDisplayFormat(FName, format));
}

void TPropertyPanel::ApplyBand()
{
    // The band stays readable while the edits below replace the layout.
    const std::shared_ptr<const TReportLayout> layout = FReport.Layout();
    const TBandLayout *band = FindBand(*layout, FName);
    if (FLoading || !band)
        return;
    // Each field is written only if it differs from the band, and done records whether any of
    // those edits took effect.
    bool done = false;
    // The box holds millimetres to one decimal, so its value converted back can differ slightly
    // from the stored height. The tolerance stops a change to the data set or condition, which
    // also runs this slot, from rewriting the height.
    if (std::abs(Px(FBandHeight->value()) - band->Height) > 0.05)
        done |= FEditor.SetBandHeight(FName, Px(FBandHeight->value()));
    if (band->IsData() && FDataSet->currentText() != band->DataSetName)
        done |= FEditor.SetBandDataSet(FName, FDataSet->currentText().trimmed());
    if (band->Kind == TBandKind::GroupHeader && FCondition->text() != band->Condition)
        done |= FEditor.SetGroupCondition(FName, FCondition->text());
    Applied(done);
}
