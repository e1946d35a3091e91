#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class TReport;
class TTemplateEditor;

// The properties of the object or band selected in the designer, each
// applied as the user changes it: a memo's text, font, frame, alignment,
// word wrap and display format; position and size (millimetres); a band's
// height, data set and group condition.
class TPropertyPanel : public QWidget {
    Q_OBJECT
public:
    TPropertyPanel(TReport &report, TTemplateEditor &editor, QWidget *parent = nullptr);

    // Shows the named object or band (nothing for an empty name).
    void ShowObject(const QString &name);
    const QString &Shown() const { return FName; }

    // The editors, for tests that drive the panel as a user would.
    QPlainTextEdit *TextEdit() const { return FText; }
    QComboBox *HAlignBox() const { return FHAlign; }
    QDoubleSpinBox *LeftBox() const { return FLeft; }
    QComboBox *DataSetBox() const { return FDataSet; }

signals:
    void Edited();

private:
    QWidget *BuildMemoPage();
    QWidget *BuildBandPage();
    void Load();
    void ApplyText();
    void ApplyGeometry();
    void ApplyFont();
    void ApplyFrame();
    void ApplyAlignment();
    void ApplyFormat();
    void ApplyBand();
    void Applied(bool done);

    TReport &FReport;
    TTemplateEditor &FEditor;
    QString FName;
    bool FLoading = false;

    QStackedWidget *FPages = nullptr;
    QPlainTextEdit *FText = nullptr;
    QDoubleSpinBox *FLeft = nullptr, *FTop = nullptr, *FWidth = nullptr, *FHeight = nullptr;
    QFontComboBox *FFont = nullptr;
    QDoubleSpinBox *FSize = nullptr;
    QCheckBox *FBold = nullptr, *FItalic = nullptr, *FUnderline = nullptr;
    QCheckBox *FFrameLeft = nullptr, *FFrameTop = nullptr, *FFrameRight = nullptr, *FFrameBottom = nullptr;
    QDoubleSpinBox *FFrameWidth = nullptr;
    QComboBox *FHAlign = nullptr, *FVAlign = nullptr;
    QCheckBox *FWordWrap = nullptr;
    QComboBox *FFormatKind = nullptr;
    QLineEdit *FFormatStr = nullptr;
    QDoubleSpinBox *FBandHeight = nullptr;
    QComboBox *FDataSet = nullptr;
    QLineEdit *FCondition = nullptr;
    QWidget *FMemoOnly = nullptr;
};
