#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The printable description of a template: pages, bands and objects with
// their properties read and typed. Built from the template document
// (reports/LayoutReader.h) each time it changes; the document stays the
// authority for saving.

// Template lengths are screen pixels at 96 per inch; paper sizes and margins
// are millimetres.
constexpr double kPxPerMm = 96.0 / 25.4;

enum class TBandKind {
    ReportTitle, ReportSummary, PageHeader, PageFooter, ColumnHeader,
    MasterData, DetailData, SubdetailData, Header, Footer, GroupHeader, GroupFooter, Child
};
enum class TObjectKind { Memo, Line, Shape, Picture, Subreport };
enum class THAlign { Left, Right, Center, Block };
enum class TVAlign { Top, Bottom, Center };
enum class TStretchMode { None, ActualHeight, MaxHeight };
enum class TShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
enum class TLineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };
enum class TFormatKind { Text, Numeric, DateTime, Boolean };

enum TFrameSide : int { fsLeft = 1, fsRight = 2, fsTop = 4, fsBottom = 8 };

struct TReportFont {
    QString Family = QStringLiteral("Arial");
    double PixelHeight = 13;   // character height in template pixels
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Color = Qt::black;

    double PointSize() const { return PixelHeight * 72.0 / 96.0; }
    // A font sized in pixels, so that it scales with the painter and measures
    // the same on every device.
    QFont ToQFont() const;
    bool operator==(const TReportFont &) const = default;
};

struct TReportFrame {
    int Sides = 0;   // TFrameSide bits
    double Width = 1;
    QColor Color = Qt::black;
    TLineStyle Style = TLineStyle::Solid;
    bool operator==(const TReportFrame &) const = default;
};

// How a memo shows its values. Empty separators take the report's defaults.
struct TDisplayFormat {
    TFormatKind Kind = TFormatKind::Text;
    QString FormatStr;
    QString DecimalSeparator;
    QString ThousandSeparator;
    bool operator==(const TDisplayFormat &) const = default;
};

// Script procedures an object or band runs around its printing.
struct TEventNames {
    QString BeforePrint;
    QString AfterData;
    QString AfterPrint;
    bool Any() const { return !BeforePrint.isEmpty() || !AfterData.isEmpty() || !AfterPrint.isEmpty(); }
    bool operator==(const TEventNames &) const = default;
};

// What a highlight or a script changes in an object's look; unset parts
// keep the template's.
struct TStyleChange {
    std::optional<QColor> FontColor;
    std::optional<int> FontStyle;   // fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8
    std::optional<double> FontPixelHeight;
    std::optional<QString> FontFamily;
    std::optional<QColor> Fill;     // invalid: transparent
    std::optional<int> FrameSides;
    std::optional<QColor> FrameColor;
    std::optional<THAlign> HAlign;

    bool Empty() const { return *this == TStyleChange(); }
    // other's parts win over ours.
    void Merge(const TStyleChange &other);
    bool operator==(const TStyleChange &) const = default;
};

// A memo's look while its condition holds (Value is the memo's value).
struct THighlight {
    QString Condition;
    TStyleChange Style;
    bool Visible = true;
    bool operator==(const THighlight &) const = default;
};

struct TViewLayout {
    TObjectKind Kind = TObjectKind::Memo;
    QString ClassName;
    QString Name;
    QRectF Rect;   // relative to the band (to the printable area for page objects)
    bool Visible = true;
    QColor Fill;   // invalid: transparent
    TReportFrame Frame;

    // Memos
    QString Text;
    bool AllowExpressions = true;
    QString OpenDelimiter = QStringLiteral("[");
    QString CloseDelimiter = QStringLiteral("]");
    TReportFont Font;
    THAlign HAlign = THAlign::Left;
    TVAlign VAlign = TVAlign::Top;
    bool WordWrap = true;
    TStretchMode Stretch = TStretchMode::None;
    bool Shift = true;
    TDisplayFormat Format;
    std::vector<TDisplayFormat> Formats;   // per expression, where the file gives them
    bool HideZeros = false;
    double GapX = 2;
    double GapY = 1;
    bool AutoWidth = false;
    bool Clipped = true;
    int Rotation = 0;   // degrees counter-clockwise
    std::vector<THighlight> Highlights;

    // Subreports: the page printed in their place.
    QString SubreportPage;

    TEventNames Events;

    // Lines and shapes
    bool Diagonal = false;
    TShapeKind Shape = TShapeKind::Rectangle;
    double Curve = 0;

    // Pictures
    QImage Image;
    bool Center = false;
    bool KeepAspectRatio = true;
    bool Stretched = true;

    bool operator==(const TViewLayout &) const = default;
};

struct TBandLayout {
    TBandKind Kind = TBandKind::MasterData;
    QString ClassName;
    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = true;
    bool Stretched = false;
    bool StartNewPage = false;
    bool PrintOnFirstPage = true;
    bool PrintOnLastPage = true;
    bool ReprintOnNewPage = false;
    QString DataSetName;   // data bands
    int RowCount = 0;      // data bands without a data set
    QString Condition;     // group headers
    QString Filter;        // data bands: lines for which it is false are skipped
    int Columns = 1;       // data bands printed side by side across the page
    double ColumnWidth = 0;
    double ColumnGap = 0;
    QString ChildName;     // the child band printed below this one
    TEventNames Events;
    std::vector<TViewLayout> Views;

    bool IsData() const
    {
        return Kind == TBandKind::MasterData || Kind == TBandKind::DetailData || Kind == TBandKind::SubdetailData;
    }
    bool operator==(const TBandLayout &) const = default;
};

struct TPageLayout {
    QString Name;
    double PaperWidth = 210;   // millimetres, as oriented
    double PaperHeight = 297;
    double LeftMargin = 10;
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
    bool Landscape = false;
    bool TitleBeforeHeader = true;
    bool IsSubreport = false;   // printed only where a subreport object places it
    TEventNames Events;
    std::vector<TBandLayout> Bands;   // in file order
    std::vector<TViewLayout> Views;   // objects placed on the page itself

    QSizeF PaperPx() const { return {PaperWidth * kPxPerMm, PaperHeight * kPxPerMm}; }
    QRectF PrintablePx() const
    {
        return QRectF(LeftMargin * kPxPerMm, TopMargin * kPxPerMm,
                      (PaperWidth - LeftMargin - RightMargin) * kPxPerMm,
                      (PaperHeight - TopMargin - BottomMargin) * kPxPerMm);
    }
    bool operator==(const TPageLayout &) const = default;
};

// Lines of a detail data set that belong to the current line of its
// master: the fields pair up in order.
struct TDataRelation {
    QString Master;
    QStringList MasterFields;
    QString Detail;
    QStringList DetailFields;
    bool operator==(const TDataRelation &) const = default;
};

struct TVariableDef {
    QString Name;
    QString Expression;   // as the file gives it; evaluated when used
    bool operator==(const TVariableDef &) const = default;
};

struct TReportLayout {
    std::vector<TPageLayout> Pages;
    std::vector<TVariableDef> Variables;
    QStringList DataSetNames;   // the data sets the template declares
    std::vector<TDataRelation> Relations;
    QString Script;             // the template's script, as written
    TEventNames ReportEvents;   // OnStartReport as BeforePrint, OnStopReport as AfterPrint
    bool operator==(const TReportLayout &) const = default;
};

// The named object or band of a layout, or null.
const TViewLayout *FindView(const TReportLayout &layout, const QString &name);
const TBandLayout *FindBand(const TReportLayout &layout, const QString &name);
// The band that holds the named object, or null.
const TBandLayout *BandOfView(const TReportLayout &layout, const QString &name);
