#include "reports/ScriptScope.h"

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QString StripComments(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c == u'\'') {
            const qsizetype end = out.indexOf(u'\'', i + 1);
            i = end < 0 ? out.size() : end;
            continue;
        }
        qsizetype end = -1;
        if (c == u'{')
            end = out.indexOf(u'}', i + 1);
        else if (c == u'(' && i + 1 < out.size() && out[i + 1] == u'*')
            end = out.indexOf(QStringLiteral("*)"), i + 2) + 1;
        else if (c == u'/' && i + 1 < out.size() && out[i + 1] == u'/')
            end = out.indexOf(u'\n', i) - 1;
        else
            continue;
        if (end < i)
            end = out.size() - 1;
        for (qsizetype j = i; j <= end && j < out.size(); ++j)
            if (out[j] != u'\n')
                out[j] = u' ';
        i = end;
    }
    return out;
}

QVariant DefaultOf(const QString &type)
{
    const QString t = type.trimmed().toLower();
    static const QStringList numbers = {QStringLiteral("integer"), QStringLiteral("cardinal"), QStringLiteral("byte"),
                                        QStringLiteral("word"),    QStringLiteral("longint"),  QStringLiteral("int64"),
                                        QStringLiteral("smallint")};
    static const QStringList reals = {QStringLiteral("extended"), QStringLiteral("double"), QStringLiteral("real"),
                                      QStringLiteral("single"), QStringLiteral("currency")};
    if (numbers.contains(t))
        return qint64(0);
    if (reals.contains(t))
        return 0.0;
    if (t == u"string" || t == u"widestring" || t == u"ansistring" || t == u"char")
        return QString();
    if (t == u"boolean")
        return false;
    return {};
}

bool TScriptScope::IsVariable(const QString &name)
{
    if (const TScriptRoutine *r = FImpl.Parsing) {
        if (r->Parameters.contains(name, Qt::CaseInsensitive))
            return true;
        for (const TScriptVariable &v : r->Locals)
            if (v.Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        if (r->IsFunction && (name.compare(QLatin1String("Result"), Qt::CaseInsensitive) == 0
                              || name.compare(r->Name, Qt::CaseInsensitive) == 0))
            return true;
    }
    for (const TScriptVariable &v : FImpl.GlobalDefs)
        if (v.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return FHost.IsVariable(name);
}

int TScriptScope::FindScriptFunction(const QString &name)
{
    if (name.compare(QLatin1String("Set"), Qt::CaseInsensitive) == 0)
        return kScriptSet;
    if (name.compare(QLatin1String("Get"), Qt::CaseInsensitive) == 0)
        return kScriptGet;
    return FImpl.RoutineIndex(name);
}
