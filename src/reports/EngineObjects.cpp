// The report objects as scripts and expressions reach them: memos and other
// objects (text, visibility, colours, font, frame), bands (visibility,
// height), data sets (Eof, RecNo), Report.Variables and the Engine.

#include "reports/EngineCore.h"
#include "reports/TemplateProperties.h"

#include "core/LanguageManager.h"

namespace {

QVariant Ref(TObjectRef::Kind kind, const void *target, const QString &part = QString())
{
    return QVariant::fromValue(TObjectRef{kind, target, part});
}

bool Is(const QString &name, const char *property) { return name.compare(QLatin1String(property), Qt::CaseInsensitive) == 0; }

[[noreturn]] void NoMember(const QString &name)
{
    throw TExprError(Tr("rpExprNoMember", "нет свойства «%1»").arg(name));
}

// A TColor of the scripts (0x00BBGGRR, clNone) as a colour.
QColor ColorOf(const QVariant &value)
{
    return ReadTColor(QString::number(static_cast<qint64>(NumberOf(value))), Qt::black);
}

qint64 TColorOf(const QColor &color)
{
    return color.isValid() ? color.red() | (color.green() << 8) | (color.blue() << 16) : 0x1FFFFFFF;
}

// A set of the scripts ([fsBold, fsItalic]) or a number, as bits.
int BitsOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        int bits = 0;
        for (const QVariant &item : value.toList())
            bits |= static_cast<int>(NumberOf(item));
        return bits;
    }
    return static_cast<int>(NumberOf(value));
}

int StyleBits(const TReportFont &font)
{
    return (font.Bold ? 1 : 0) | (font.Italic ? 2 : 0) | (font.Underline ? 4 : 0) | (font.StrikeOut ? 8 : 0);
}

} // namespace

bool TEngine::FindObject(const QString &name, QVariant &object)
{
    if (Is(name, "Report")) {
        object = Ref(TObjectRef::Kind::Report, nullptr);
        return true;
    }
    if (Is(name, "Engine")) {
        object = Ref(TObjectRef::Kind::Engine, nullptr);
        return true;
    }
    for (const TPageLayout &page : FLayout->Pages) {
        if (page.Name.compare(name, Qt::CaseInsensitive) == 0) {
            object = Ref(TObjectRef::Kind::Page, &page);
            return true;
        }
        for (const TBandLayout &band : page.Bands) {
            if (band.Name.compare(name, Qt::CaseInsensitive) == 0) {
                object = Ref(TObjectRef::Kind::Band, &band);
                return true;
            }
            for (const TViewLayout &view : band.Views)
                if (view.Name.compare(name, Qt::CaseInsensitive) == 0) {
                    object = Ref(TObjectRef::Kind::View, &view);
                    return true;
                }
        }
    }
    for (auto &cursor : FCursors)
        if (cursor->UserName().compare(name, Qt::CaseInsensitive) == 0) {
            cursor->Used = true;
            object = Ref(TObjectRef::Kind::DataSet, cursor.get());
            return true;
        }
    return false;
}

QVariant TEngine::Member(const QVariant &object, const QString &name, const QVariant &index)
{
    const TObjectRef *ref = ObjectOf(object);
    if (!ref)
        NoMember(name);
    switch (ref->Type) {
    case TObjectRef::Kind::View:
        return ViewMember(static_cast<const TViewLayout *>(ref->Target), ref->Part, name);
    case TObjectRef::Kind::Band:
        return BandMember(static_cast<const TBandLayout *>(ref->Target), name);
    case TObjectRef::Kind::DataSet: {
        auto *cursor = static_cast<TDataCursor *>(const_cast<void *>(ref->Target));
        if (Is(name, "Eof"))
            return cursor->Eof();
        if (Is(name, "RecNo"))
            return cursor->RecNo();
        if (Is(name, "Value") && index.isValid()) {
            QVariant value;
            cursor->GetValue(index.toString(), value);
            return value;
        }
        break;
    }
    case TObjectRef::Kind::Report:
        if (ref->Part.isEmpty() && Is(name, "Variables"))
            return Ref(TObjectRef::Kind::Report, nullptr, QStringLiteral("Variables"));
        if (ref->Part.isEmpty() && Is(name, "Engine"))
            return Ref(TObjectRef::Kind::Engine, nullptr);
        break;
    case TObjectRef::Kind::Engine:
        return EngineMember(name);
    case TObjectRef::Kind::Page:
        if (Is(name, "Name"))
            return static_cast<const TPageLayout *>(ref->Target)->Name;
        break;
    case TObjectRef::Kind::None:
        break;
    }
    if (ref->Type == TObjectRef::Kind::Report && ref->Part == u"Variables" && Is(name, "Items"))
        return Variable(index.toString());
    NoMember(name);
}

void TEngine::SetMember(const QVariant &object, const QString &name, const QVariant &index, const QVariant &value)
{
    const TObjectRef *ref = ObjectOf(object);
    if (!ref)
        NoMember(name);
    switch (ref->Type) {
    case TObjectRef::Kind::View:
        SetViewMember(static_cast<const TViewLayout *>(ref->Target), ref->Part, name, value);
        return;
    case TObjectRef::Kind::Band:
        SetBandMember(static_cast<const TBandLayout *>(ref->Target), name, value);
        return;
    case TObjectRef::Kind::Report:
        if (Is(name, "Variables") && index.isValid()) {
            FScriptVars.insert(index.toString().toLower(), value);
            return;
        }
        break;
    default:
        break;
    }
    NoMember(name);
}

QVariant TEngine::ViewMember(const TViewLayout *view, const QString &part, const QString &name)
{
    const TRuntimeState &state = State(view);
    if (part.isEmpty()) {
        if (Is(name, "Font") || Is(name, "Frame") || Is(name, "Fill") || Is(name, "Memo"))
            return Ref(TObjectRef::Kind::View, view, name.at(0).toUpper() + name.mid(1).toLower());
        if (Is(name, "Text"))
            return state.Final ? *state.Final : state.HasData ? state.Text : state.Source ? *state.Source : view->Text;
        if (Is(name, "Value"))
            return state.Value;
        if (Is(name, "Visible"))
            return state.Visible;
        if (Is(name, "Name"))
            return view->Name;
        if (Is(name, "Color"))
            return TColorOf(state.Style.Fill.value_or(view->Fill));
        if (Is(name, "Left") || Is(name, "Top") || Is(name, "Width") || Is(name, "Height")) {
            const QRectF &r = view->Rect;
            return Is(name, "Left") ? r.left() : Is(name, "Top") ? r.top() : Is(name, "Width") ? r.width() : r.height();
        }
    } else if (part == u"Memo" && Is(name, "Text")) {
        return ViewMember(view, QString(), name);
    } else if (part == u"Font") {
        if (Is(name, "Color"))
            return TColorOf(state.Style.FontColor.value_or(view->Font.Color));
        if (Is(name, "Style"))
            return state.Style.FontStyle.value_or(StyleBits(view->Font));
        if (Is(name, "Size"))
            return state.Style.FontPixelHeight.value_or(view->Font.PixelHeight) * 72.0 / 96.0;
        if (Is(name, "Name"))
            return state.Style.FontFamily.value_or(view->Font.Family);
    } else if (part == u"Fill" && Is(name, "BackColor")) {
        return TColorOf(state.Style.Fill.value_or(view->Fill));
    } else if (part == u"Frame" && Is(name, "Typ")) {
        return state.Style.FrameSides.value_or(view->Frame.Sides);
    }
    NoMember(name);
}

void TEngine::SetViewMember(const TViewLayout *view, const QString &part, const QString &name, const QVariant &value)
{
    TRuntimeState &state = State(view);
    if (part.isEmpty() || part == u"Memo") {
        if (Is(name, "Text")) {
            // Before its data a memo makes its text from the new one; after
            // it, the new text is what prints.
            (state.HasData ? state.Final : state.Source) = ValueToText(value, FInput.Format);
            return;
        }
        if (part.isEmpty() && Is(name, "Visible")) {
            state.Visible = value.toBool();
            return;
        }
        if (part.isEmpty() && Is(name, "Color")) {
            state.Style.Fill = ColorOf(value);
            return;
        }
        if (part.isEmpty() && Is(name, "HAlign")) {
            state.Style.HAlign = static_cast<THAlign>(qBound(0, static_cast<int>(NumberOf(value)), 3));
            return;
        }
    } else if (part == u"Font") {
        if (Is(name, "Color")) {
            state.Style.FontColor = ColorOf(value);
            return;
        }
        if (Is(name, "Style")) {
            state.Style.FontStyle = BitsOf(value) & 15;
            return;
        }
        if (Is(name, "Size")) {
            state.Style.FontPixelHeight = NumberOf(value) * 96.0 / 72.0;
            return;
        }
        if (Is(name, "Name")) {
            state.Style.FontFamily = ValueToText(value);
            return;
        }
    } else if (part == u"Fill" && Is(name, "BackColor")) {
        state.Style.Fill = ColorOf(value);
        return;
    } else if (part == u"Frame" && Is(name, "Typ")) {
        state.Style.FrameSides = BitsOf(value) & 15;
        return;
    }
    NoMember(name);
}

QVariant TEngine::BandMember(const TBandLayout *band, const QString &name)
{
    if (Is(name, "Visible"))
        return BandVisible(band);
    if (Is(name, "Height"))
        return BandHeight(band);
    if (Is(name, "Name"))
        return band->Name;
    NoMember(name);
}

void TEngine::SetBandMember(const TBandLayout *band, const QString &name, const QVariant &value)
{
    if (Is(name, "Visible"))
        State(band).Visible = value.toBool();
    else if (Is(name, "Height"))
        State(band).Height = qMax(0.0, NumberOf(value));
    else
        NoMember(name);
}

QVariant TEngine::EngineMember(const QString &name)
{
    if (Is(name, "PageNo"))
        return FPageCount;
    if (Is(name, "TotalPages"))
        return qMax<qint64>(FTotalPages, 0);
    if (Is(name, "FinalPass"))
        return FTotalPages >= 0;
    if (Is(name, "CurY"))
        return FY - (FPageLayout ? Printable().top() : 0);
    if (Is(name, "FreeSpace"))
        return FLimit - FY;
    NoMember(name);
}

// A highlight whose condition holds gives the memo its look; scripts'
// changes of the look apply under it.
void TEngine::Highlight(const TCompiledView &cv, TPreparedObject &obj, TRuntimeState &state)
{
    TStyleChange change = state.Style;
    FHighlighting = &cv;
    for (size_t i = 0; i < cv.View->Highlights.size() && i < state.Highlights.size(); ++i) {
        if (!state.Highlights[i] || !Condition(*state.Highlights[i], cv.View->Name))
            continue;
        change.Merge(cv.View->Highlights[i].Style);
        if (!cv.View->Highlights[i].Visible)
            obj.Text.clear();
        break;
    }
    FHighlighting = nullptr;
    obj.View = FStyles->Styled(cv.View, change);
}
