/*
 * Cuts memo text into literal runs and delimited expressions. SplitMemoText finds each opening
 * delimiter, FindClose finds its matching close by counting depth and skipping quoted text, and
 * TakeInlineFormat then peels a trailing #n, #d or #b display format off the expression source.
 * Adjacent literal text is merged, so no two literal parts are ever next to each other.
 */
#include "reports/MemoText.h"

namespace {

// The end of the expression opened before `from`, or -1.
qsizetype FindClose(const QString &text, qsizetype from, const QString &open, const QString &close)
{
    // Depth starts at 1 for the delimiter already opened before `from`.
    int depth = 1;
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes each character is skipped until the same quote character returns, so a
        // close delimiter inside '...' or "..." does not count.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (QStringView(text).mid(i).startsWith(close)) {
            if (--depth == 0)
                return i;
            // Skips the rest of a delimiter longer than one character.
            i += close.size() - 1;
        } else if (QStringView(text).mid(i).startsWith(open)) {
            ++depth;
            i += open.size() - 1;
        }
    }
    return -1;
}

void TakeInlineFormat(TMemoPart &part)
{
    QChar quote;
    const QString &src = part.Text;
    // Starts at 1 and stops before the last character because a format needs a blank before '#'
    // and a kind letter after it; e.g. "x #n0.00" gives Text "x" and a Numeric format "0.00".
    for (qsizetype i = 1; i + 1 < src.size(); ++i) {
        const QChar c = src[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // The kind letter is case-insensitive, a '#' inside quotes never starts a format, and only
        // the first match is taken.
        const QChar kind = src[i + 1].toLower();
        if (c != u'#' || !src[i - 1].isSpace() || (kind != u'n' && kind != u'd' && kind != u'b'))
            continue;
        part.HasFormat = true;
        part.Format.Kind = kind == u'n' ? TFormatKind::Numeric : kind == u'd' ? TFormatKind::DateTime : TFormatKind::Boolean;
        // Everything after the kind letter, blanks included, becomes the format string.
        part.Format.FormatStr = src.mid(i + 2);
        part.Text = src.left(i).trimmed();
        return;
    }
}

} // namespace

std::vector<TMemoPart> SplitMemoText(const QString &text, const QString &open, const QString &close)
{
    std::vector<TMemoPart> parts;
    // Appends to the previous part when it is literal, so literal runs are merged.
    const auto literal = [&](const QString &s) {
        if (s.isEmpty())
            return;
        if (!parts.empty() && !parts.back().IsExpression)
            parts.back().Text += s;
        else
            parts.push_back(TMemoPart{.IsExpression = false, .Text = s, .HasFormat = false, .Format = {}});
    };
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        const qsizetype end = FindClose(text, start + open.size(), open, close);
        // With no matching close, scanning stops and the rest of the text from pos becomes the
        // final literal.
        if (end < 0)
            break;
        literal(text.mid(pos, start - pos));
        const QString source = text.mid(start + open.size(), end - start - open.size());
        // A blank expression such as "[ ]" is kept as literal text, delimiters included.
        if (source.trimmed().isEmpty()) {
            literal(text.mid(start, end + close.size() - start));
        } else {
            TMemoPart part{.IsExpression = true, .Text = source.trimmed(), .HasFormat = false, .Format = {}};
            TakeInlineFormat(part);
            parts.push_back(std::move(part));
        }
        pos = end + close.size();
    }
    literal(text.mid(pos));
    return parts;
}
