#include "reports/ExprFunctions.h"
#include "reports/Expression.h"

#include "core/LanguageManager.h"

namespace {

struct TSysName {
    const char *Name;
    TSysVar Var;
};
constexpr TSysName kSysNames[] = {
    {"DATE", TSysVar::Date},         {"TIME", TSysVar::Time},        {"NOW", TSysVar::Now},
    {"PAGE", TSysVar::Page},         {"PAGE#", TSysVar::Page},       {"TOTALPAGES", TSysVar::TotalPages},
    {"TOTALPAGES#", TSysVar::TotalPages}, {"LINE", TSysVar::Line},   {"LINE#", TSysVar::Line},
};

struct TAggName {
    const char *Name;
    TAggKind Kind;
};
constexpr TAggName kAggNames[] = {
    {"SUM", TAggKind::Sum}, {"MIN", TAggKind::Min}, {"MAX", TAggKind::Max},
    {"AVG", TAggKind::Avg}, {"COUNT", TAggKind::Count},
};

// Word operators by precedence level: 1 additive, 2 multiplicative.
struct TWordOp {
    const char *Word;
    TOp Op;
    int Level;
};
constexpr TWordOp kWordOps[] = {
    {"or", TOp::Or, 1},     {"xor", TOp::Xor, 1},   {"and", TOp::And, 2}, {"div", TOp::IntDiv, 2},
    {"mod", TOp::Mod, 2},   {"shl", TOp::Shl, 2},   {"shr", TOp::Shr, 2},
};

// Named constants of the templates' scripts: colours as TColor values,
// font styles as set bits, alignments and frame sides.
struct TNamedConst {
    const char *Name;
    qint64 Value;
};
constexpr TNamedConst kConstants[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
    {"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8},
    {"haLeft", 0}, {"haRight", 1}, {"haCenter", 2}, {"haBlock", 3},
    {"ftLeft", 1}, {"ftRight", 2}, {"ftTop", 4}, {"ftBottom", 8},
};

bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

TExprPtr MakeNode(TExprNode::Kind kind)
{
    auto node = std::make_unique<TExprNode>();
    node->NodeKind = kind;
    return node;
}

// Recursive descent over the text; Pascal precedence: relations below
// additive operators below multiplicative ones below unary ones.
class TParser {
public:
    TParser(const QString &text, TExprScope &scope) : FText(text), FScope(scope) {}

    TExprPtr Parse()
    {
        TExprPtr node = ParseRelation();
        SkipBlanks();
        if (FPos < FText.size())
            Fail(Tr("rpExprUnexpected", "лишний текст «%1»").arg(FText.mid(FPos, 20)));
        return node;
    }

    TExprPtr ParsePart(int &pos)
    {
        FPos = pos;
        TExprPtr node = ParseRelation();
        pos = FPos;
        return node;
    }

private:
    [[noreturn]] void Fail(const QString &message) const { throw TExprError(message); }

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    bool Take(const char *symbol)
    {
        SkipBlanks();
        const QLatin1String s(symbol);
        if (QStringView(FText).mid(FPos).startsWith(s)) {
            FPos += s.size();
            return true;
        }
        return false;
    }

    // A word operator stands alone: "and" but not "android".
    bool TakeWord(const char *word)
    {
        SkipBlanks();
        const QLatin1String w(word);
        if (!QStringView(FText).mid(FPos).startsWith(w, Qt::CaseInsensitive))
            return false;
        const int end = FPos + w.size();
        if (end < FText.size() && IsIdentChar(FText[end]))
            return false;
        FPos = end;
        return true;
    }

    void Expect(const char *symbol)
    {
        if (!Take(symbol))
            Fail(Tr("rpExprExpected", "ожидается «%1»").arg(QLatin1String(symbol)));
    }

    TExprPtr ParseRelation()
    {
        TExprPtr left = ParseLevel(1);
        bool chained = false;
        for (;;) {
            TOp op;
            if (Take("<>"))
                op = TOp::Ne;
            else if (Take("<="))
                op = TOp::Le;
            else if (Take(">="))
                op = TOp::Ge;
            else if (Take("="))
                op = TOp::Eq;
            else if (Take("<"))
                op = TOp::Lt;
            else if (Take(">"))
                op = TOp::Gt;
            else
                return left;
            AppendOperand(left, chained, op, ParseLevel(1));
        }
    }

    // Operands of one level join one chain; a parenthesised chain that
    // starts the level stays a node of its own.
    static void AppendOperand(TExprPtr &left, bool &chained, TOp op, TExprPtr right)
    {
        if (!chained) {
            TExprPtr node = MakeNode(TExprNode::Kind::Binary);
            node->Args.push_back(std::move(left));
            left = std::move(node);
            chained = true;
        }
        left->Ops.push_back(op);
        left->Args.push_back(std::move(right));
    }

    bool TakeOperator(int level, TOp &op)
    {
        SkipBlanks();
        if (FPos >= FText.size())
            return false;
        const QChar c = FText[FPos];
        if (level == 1 && (c == u'+' || c == u'-')) {
            op = c == u'+' ? TOp::Add : TOp::Sub;
            ++FPos;
            return true;
        }
        if (level == 2 && (c == u'*' || c == u'/')) {
            op = c == u'*' ? TOp::Mul : TOp::Div;
            ++FPos;
            return true;
        }
        for (const TWordOp &w : kWordOps)
            if (w.Level == level && TakeWord(w.Word)) {
                op = w.Op;
                return true;
            }
        return false;
    }

    TExprPtr ParseLevel(int level)
    {
        TExprPtr left = level == 2 ? ParseUnary() : ParseLevel(level + 1);
        bool chained = false;
        TOp op;
        while (TakeOperator(level, op))
            AppendOperand(left, chained, op, level == 2 ? ParseUnary() : ParseLevel(level + 1));
        return left;
    }

    TExprPtr ParseUnary()
    {
        TOp op;
        if (TakeWord("not"))
            op = TOp::Not;
        else if (Take("-"))
            op = TOp::Neg;
        else if (Take("+"))
            op = TOp::Plus;
        else
            return ParsePrimary();
        if (++FDepth > 200)
            Fail(Tr("rpExprDeep", "слишком сложное выражение"));
        TExprPtr node = MakeNode(TExprNode::Kind::Unary);
        node->Op = op;
        node->Args.push_back(ParseUnary());
        --FDepth;
        return node;
    }

    TExprPtr ParsePrimary()
    {
        SkipBlanks();
        if (FPos >= FText.size())
            Fail(Tr("rpExprEnd", "выражение оборвано"));
        if (++FDepth > 200)
            Fail(Tr("rpExprDeep", "слишком сложное выражение"));
        TExprPtr node = ParsePostfix(ParseOperand());
        --FDepth;
        return node;
    }

    // Properties of objects: Memo1.Font.Color, Report.Variables['x'].
    TExprPtr ParsePostfix(TExprPtr node)
    {
        for (;;) {
            if (FPos + 1 < FText.size() && FText[FPos] == u'.' && IsIdentStart(FText[FPos + 1])) {
                int end = ++FPos;
                while (end < FText.size() && IsIdentChar(FText[end]))
                    ++end;
                TExprPtr member = MakeNode(TExprNode::Kind::Member);
                member->Name = FText.mid(FPos, end - FPos);
                member->Args.push_back(std::move(node));
                FPos = end;
                node = std::move(member);
            } else if (node->NodeKind == TExprNode::Kind::Member && node->Args.size() == 1 && FPos < FText.size()
                       && FText[FPos] == u'[') {
                ++FPos;
                node->Args.push_back(ParseRelation());
                Expect("]");
            } else {
                return node;
            }
        }
    }

    TExprPtr ParseOperand()
    {
        const QChar c = FText[FPos];
        if (c == u'(') {
            ++FPos;
            TExprPtr inner = ParseRelation();
            Expect(")");
            return inner;
        }
        if (c == u'[')
            return ParseArray();
        if (c == u'<')
            return ParseBracketedName();
        if (c == u'\'' || c == u'#')
            return ParseString();
        if (c == u'"')
            return Constant(ReadQuoted(u'"'));
        if (c.isDigit() || c == u'$' || (c == u'.' && FPos + 1 < FText.size() && FText[FPos + 1].isDigit()))
            return ParseNumber();
        if (IsIdentStart(c))
            return ParseIdentifier();
        Fail(Tr("rpExprUnexpected", "лишний текст «%1»").arg(FText.mid(FPos, 20)));
    }

    TExprPtr Constant(const QVariant &value)
    {
        TExprPtr node = MakeNode(TExprNode::Kind::Const);
        node->Value = value;
        return node;
    }

    QString ReadQuoted(QChar quote)
    {
        QString text;
        ++FPos;
        for (;;) {
            if (FPos >= FText.size())
                Fail(Tr("rpExprQuote", "не закрыта кавычка"));
            if (FText[FPos] == quote) {
                if (FPos + 1 < FText.size() && FText[FPos + 1] == quote) {
                    text += quote;
                    FPos += 2;
                    continue;
                }
                ++FPos;
                return text;
            }
            text += FText[FPos++];
        }
    }

    // 'text', #13#10 and their concatenation without operators: 'a'#13'b'.
    TExprPtr ParseString()
    {
        QString text;
        while (FPos < FText.size()) {
            if (FText[FPos] == u'\'') {
                text += ReadQuoted(u'\'');
            } else if (FText[FPos] == u'#' && FPos + 1 < FText.size() && FText[FPos + 1].isDigit()) {
                int end = FPos + 1;
                while (end < FText.size() && FText[end].isDigit())
                    ++end;
                const uint code = FText.mid(FPos + 1, end - FPos - 1).toUInt();
                if (code > 0xFFFF)
                    Fail(Tr("rpExprChar", "неверный код символа"));
                text += QChar(char16_t(code));
                FPos = end;
            } else {
                break;
            }
        }
        return Constant(text);
    }

    TExprPtr ParseNumber()
    {
        if (FText[FPos] == u'$') {
            int end = FPos + 1;
            while (end < FText.size() && isxdigit(FText[end].toLatin1()))
                ++end;
            bool ok = false;
            const qlonglong value = FText.mid(FPos + 1, end - FPos - 1).toLongLong(&ok, 16);
            if (!ok)
                Fail(Tr("rpExprNumber", "неверное число"));
            FPos = end;
            return Constant(value);
        }
        int end = FPos;
        while (end < FText.size() && FText[end].isDigit())
            ++end;
        bool real = false;
        if (end + 1 < FText.size() && FText[end] == u'.' && FText[end + 1].isDigit()) {
            real = true;
            ++end;
            while (end < FText.size() && FText[end].isDigit())
                ++end;
        }
        if (end < FText.size() && (FText[end] == u'e' || FText[end] == u'E')) {
            int e = end + 1;
            if (e < FText.size() && (FText[e] == u'+' || FText[e] == u'-'))
                ++e;
            if (e < FText.size() && FText[e].isDigit()) {
                real = true;
                end = e;
                while (end < FText.size() && FText[end].isDigit())
                    ++end;
            }
        }
        const QString digits = FText.mid(FPos, end - FPos);
        FPos = end;
        bool ok = false;
        if (!real) {
            const qlonglong value = digits.toLongLong(&ok);
            if (ok)
                return Constant(value);
        }
        const double value = digits.toDouble(&ok);
        if (!ok)
            Fail(Tr("rpExprNumber", "неверное число"));
        return Constant(value);
    }

    TExprPtr ParseArray()
    {
        ++FPos;
        TExprPtr node = MakeNode(TExprNode::Kind::Array);
        if (!Take("]")) {
            do
                node->Args.push_back(ParseRelation());
            while (Take(","));
            Expect("]");
        }
        return node;
    }

    // <data set."field">, <variable> (which may hold blanks), <Page#>.
    TExprPtr ParseBracketedName()
    {
        const int start = ++FPos;
        int end = start;
        bool inQuote = false;
        while (end < FText.size() && (inQuote || FText[end] != u'>')) {
            if (FText[end] == u'"')
                inQuote = !inQuote;
            ++end;
        }
        if (end >= FText.size())
            Fail(Tr("rpExprExpected", "ожидается «%1»").arg(u'>'));
        const QString inside = FText.mid(start, end - start).trimmed();
        FPos = end + 1;
        if (inside.isEmpty())
            Fail(Tr("rpExprEmptyName", "пустое имя в угловых скобках"));
        const qsizetype dot = inside.indexOf(QStringLiteral(".\""));
        if (dot > 0 && inside.endsWith(u'"'))
            return FieldNode(inside.left(dot).trimmed(), inside.mid(dot + 2, inside.size() - dot - 3));
        return NameNode(inside);
    }

    TExprPtr FieldNode(const QString &dataSet, const QString &field)
    {
        TExprPtr node = MakeNode(TExprNode::Kind::Field);
        node->Name = dataSet;
        node->Field = field;
        node->DataSet = FScope.FindField(dataSet, field);
        return node;
    }

    // A variable, a system variable or a constant named by a bare word.
    TExprPtr NameNode(const QString &name)
    {
        if (FScope.IsVariable(name)) {
            TExprPtr node = MakeNode(TExprNode::Kind::Variable);
            node->Name = name;
            return node;
        }
        const QString upper = name.toUpper();
        for (const TSysName &s : kSysNames)
            if (upper == QLatin1String(s.Name)) {
                TExprPtr node = MakeNode(TExprNode::Kind::SysVar);
                node->Sys = s.Var;
                return node;
            }
        QVariant object;
        if (FScope.FindObject(name, object))
            return Constant(object);
        for (const TNamedConst &k : kConstants)
            if (name.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0)
                return Constant(k.Value);
        if (upper == u"TRUE" || upper == u"FALSE")
            return Constant(upper == u"TRUE");
        if (upper == u"NULL")
            return Constant(QVariant());
        Fail(Tr("rpExprUnknownName", "неизвестное имя «%1»").arg(name));
    }

    TExprPtr ParseIdentifier()
    {
        // A data set name may hold blanks: SQL Data."FIELD".
        int look = FPos;
        while (look < FText.size() && (IsIdentChar(FText[look]) || FText[look] == u' '))
            ++look;
        if (look + 1 < FText.size() && FText[look] == u'.' && FText[look + 1] == u'"') {
            const QString dataSet = FText.mid(FPos, look - FPos).trimmed();
            FPos = look + 1;
            return FieldNode(dataSet, ReadQuoted(u'"'));
        }
        int end = FPos;
        while (end < FText.size() && IsIdentChar(FText[end]))
            ++end;
        if (end < FText.size() && FText[end] == u'#')   // Page#, TotalPages#, Line#
            ++end;
        const QString name = FText.mid(FPos, end - FPos);
        FPos = end;
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == u'(') {
            ++FPos;
            return ParseCall(name);
        }
        return NameNode(name);
    }

    std::vector<TExprPtr> ParseArguments()
    {
        std::vector<TExprPtr> args;
        if (Take(")"))
            return args;
        do
            args.push_back(ParseRelation());
        while (Take(","));
        Expect(")");
        return args;
    }

    // The band argument of an aggregate is a band name, not a value.
    QString ReadBandName()
    {
        SkipBlanks();
        int end = FPos;
        while (end < FText.size() && IsIdentChar(FText[end]))
            ++end;
        const QString name = FText.mid(FPos, end - FPos);
        if (name.isEmpty())
            Fail(Tr("rpExprBand", "ожидается имя бэнда"));
        FPos = end;
        return name;
    }

    TExprPtr ParseAggregate(TAggKind kind)
    {
        TExprPtr expr;
        QString band;
        int flags = 0;
        if (kind != TAggKind::Count) {
            expr = ParseRelation();
            if (Take(","))
                band = ReadBandName();
        } else if (!Take(")")) {
            band = ReadBandName();
        } else {
            --FPos;
        }
        if (Take(",")) {
            TExprPtr flagNode = ParseRelation();
            if (flagNode->NodeKind != TExprNode::Kind::Const)
                Fail(Tr("rpExprFlags", "признаки итога должны быть числом"));
            flags = flagNode->Value.toInt();
        }
        Expect(")");
        TExprPtr node = MakeNode(TExprNode::Kind::Aggregate);
        node->Slot = FScope.AddAggregate(kind, std::move(expr), band, flags);
        return node;
    }

    TExprPtr ParseCall(const QString &name)
    {
        const QString upper = name.toUpper();
        for (const TAggName &a : kAggNames)
            if (upper == QLatin1String(a.Name))
                return ParseAggregate(a.Kind);
        std::vector<TExprPtr> args = ParseArguments();
        if (upper == u"IIF") {
            if (args.size() != 3)
                Fail(Tr("rpExprArgs", "неверное число аргументов функции %1").arg(name));
            TExprPtr node = MakeNode(TExprNode::Kind::Iif);
            node->Args = std::move(args);
            return node;
        }
        const TFunctionDef *function = FindFunction(name);
        if (!function) {
            const int own = FScope.FindScriptFunction(name);
            if (own >= 0) {
                TExprPtr node = MakeNode(TExprNode::Kind::ScriptCall);
                node->Name = name;
                node->Slot = own;
                node->Args = std::move(args);
                return node;
            }
            // A type cast of the scripts (TfrxMemoView(Sender)) is the object itself.
            if (upper.startsWith(u"TFRX") && args.size() == 1)
                return std::move(args.front());
            Fail(Tr("rpExprUnknownFunc", "неизвестная функция «%1»").arg(name));
        }
        if (static_cast<int>(args.size()) < function->MinArgs || static_cast<int>(args.size()) > function->MaxArgs)
            Fail(Tr("rpExprArgs", "неверное число аргументов функции %1").arg(name));
        TExprPtr node = MakeNode(TExprNode::Kind::Call);
        node->Name = name;
        node->Function = function;
        node->Args = std::move(args);
        return node;
    }

    const QString &FText;
    TExprScope &FScope;
    int FPos = 0;
    int FDepth = 0;
};

} // namespace

TExprPtr ParseExpressionAt(const QString &text, int &pos, TExprScope &scope)
{
    return TParser(text, scope).ParsePart(pos);
}

void VisitNodes(const TExprNode &node, const std::function<void(const TExprNode &)> &f)
{
    f(node);
    for (const TExprPtr &arg : node.Args)
        if (arg)
            VisitNodes(*arg, f);
}

TExprPtr ParseExpression(const QString &text, TExprScope &scope)
{
    if (text.trimmed().isEmpty())
        throw TExprError(Tr("rpExprEmpty", "пустое выражение"));
    return TParser(text, scope).Parse();
}

bool TExprNode::UsesTotalPages() const
{
    if (NodeKind == Kind::SysVar && Sys == TSysVar::TotalPages)
        return true;
    for (const TExprPtr &arg : Args)
        if (arg && arg->UsesTotalPages())
            return true;
    return false;
}
