#pragma once

#include "protocols/rdx14/Rdx14Config.h"

#include <QPointF>
#include <QWidget>

#include <cstdint>

class QPainter;

// The schematic panels of the RDX-14 settings page. Each edits one circuit
// of the view's working settings in place: its values are loaded by
// SetKontur (and SetDay) and written back on every mouse release; between
// those the panel is the master. Points are dragged only within their
// ranges, so nothing outside the controller's limits reaches the settings.
class TGrPanel : public QWidget {
public:
    explicit TGrPanel(QWidget *parent);

    // The settings being edited; owned by the view, set before the panel is used.
    void SetWorkConfig(TRDX14ConfigData *config) { FWorkConfig = config; }
    virtual void SetKontur(int kontur);
    virtual void SetDay(int day) { (void)day; }
    // Repaints the whole panel.
    void UpDateRects() { update(); }

    std::uint8_t movePoint = 1;   // 0 or 1 nothing grabbed, else the grabbed point's code

protected:
    // A rectangle of logical units in which a point may be dragged: x from
    // x1 to x2, y from y2 up to y1.
    struct TRange {
        double x1, y1, x2, y2;
        bool Contains(QPointF p) const { return p.x() >= x1 && p.x() <= x2 && p.y() >= y2 && p.y() <= y1; }
    };

    TRdx14Circuit &Circuit() const { return FWorkConfig->K[FKontur == 1 ? 0 : 1]; }
    // The origin and scales of the present size.
    virtual void Layout() = 0;
    QPointF LogicalToPixel(QPointF p) const { return {p.x() * FScaleX + zero.x(), zero.y() - p.y() * FScaleY}; }
    // Rounded to whole units, halves away from zero.
    QPointF PixelToLogical(QPointF p) const;
    QPointF Exact(QPointF p) const { return {(p.x() - zero.x()) / FScaleX, (zero.y() - p.y()) / FScaleY}; }
    static bool Hit(QPointF mouse, QPointF pixel);

    virtual void Paint(QPainter &p) = 0;
    virtual void Grab(QPointF mouse) = 0;
    virtual void Drag(QPointF mouse) = 0;
    virtual void WriteBack() = 0;

    // Drawing steps shared by the panels.
    void Axes(QPainter &p) const;
    void FillRange(QPainter &p, const TRange &r, QRgb color) const;
    static void Disc(QPainter &p, QPointF at, QRgb color);
    static void Text(QPainter &p, double x, double y, const QString &text);
    static QString Number(double value);

    TRDX14ConfigData *FWorkConfig = nullptr;
    std::uint8_t FDayOfWeek = 1;
    std::uint8_t FKontur = 1;
    QPointF zero;
    double FScaleX = 1, FScaleY = 1;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The heating curve of a circuit (three points) and its return-temperature
// limit line (two points, while the limit is on). The N set serves curve
// type 0 (Тс=f(Тн)), the O set type 1 (То=f(Тн)).
class TGrOTPPanel : public TGrPanel {
public:
    explicit TGrOTPPanel(QWidget *parent);
    void SetKontur(int kontur) override;

    // The points of the current type: left, centre, right, limit left, limit right.
    QPointF Point(int index) const { return *Points()[index]; }

    static constexpr TRange TNLeft{-40, 120, -10, 50}, TNCenter{-40, 120, 0, 30}, TNRight{0, 120, 10, 30};
    static constexpr TRange TOLeft{-40, 99, -1, 5}, TOCenter{-40, 99, -1, 5}, TORight{0, 99, 40, 5};
    static constexpr TRange TNOLeft{-40, 120, -10, 50}, TNORight{0, 60, 10, 30};
    static constexpr TRange TOOLeft{-40, 120, -10, 50}, TOORight{0, 60, 10, 30};

private:
    bool TypeO() const { return Circuit().grOTP != 0; }
    bool Limit() const { return Circuit().roOTP == 1; }
    std::array<QPointF *, 5> Points() const;
    std::array<const TRange *, 5> Ranges() const;
    void Layout() override;
    void Paint(QPainter &p) override;
    void Grab(QPointF mouse) override;
    void Drag(QPointF mouse) override;
    void WriteBack() override;

    QPointF TNLeftP, TNCenterP, TNRightP, TOLeftP, TOCenterP, TORightP;
    QPointF TNOLeftP, TNORightP, TOOLeftP, TOORightP;
};

// The hot-water day profile of a circuit: level 1 outside and level 2
// between the begin and the end time, and the disinfection temperature.
class TGrGVSPanel : public TGrPanel {
public:
    explicit TGrGVSPanel(QWidget *parent);
    void SetKontur(int kontur) override;

    static constexpr TRange TGRight{0, 99, 288, 1};   // the whole day in five-minute steps, 1 … 99 °C
    QPointF TG1T1, TG2T1, TG1T2, TG2T2, TDiz;

private:
    void Layout() override;
    void Paint(QPainter &p) override;
    void Grab(QPointF mouse) override;
    void Drag(QPointF mouse) override;
    void WriteBack() override;
};

// The two changeover times of one weekday (1 Monday … 7 Sunday) or, with
// day 8, of the whole week, in half hours.
class TGrTimePanel : public TGrPanel {
public:
    explicit TGrTimePanel(QWidget *parent);
    void SetKontur(int kontur) override;
    void SetDay(int day) override;

    int TimeToPixel(int index) const;
    int PixelToTime(double px) const;

    std::uint16_t Change1 = 16, Change2 = 32;

private:
    void Layout() override;
    void Paint(QPainter &p) override;
    void Grab(QPointF mouse) override;
    void Drag(QPointF mouse) override;
    void WriteBack() override;
};

// "hh:mm" of a time of day in five-minute steps (288 gives 24:00) and of a
// half-hour index (33 gives 16:30).
QString FiveMinuteText(int steps);
QString HalfHourText(int index);
