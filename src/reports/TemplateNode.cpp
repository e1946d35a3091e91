#include "reports/TemplateNode.h"

#include <cmath>

double ParseTemplateNumber(const QString &text, double def, bool *ok)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool good = false;
    const double value = t.toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(value);
    return good && std::isfinite(value) ? value : def;
}

QString TemplateNumberText(double value)
{
    // Whole pixels and millimetres are the common case; the rest keeps the
    // precision the files use.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'f', 8);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

bool TTemplateNode::Has(const QString &name) const
{
    for (const TTemplateAttr &a : Attrs)
        if (a.Name == name)
            return true;
    return false;
}

QString TTemplateNode::Attr(const QString &name, const QString &def) const
{
    for (const TTemplateAttr &a : Attrs)
        if (a.Name == name)
            return a.Value;
    return def;
}

double TTemplateNode::Number(const QString &name, double def) const
{
    for (const TTemplateAttr &a : Attrs)
        if (a.Name == name)
            return ParseTemplateNumber(a.Value, def);
    return def;
}

int TTemplateNode::Integer(const QString &name, int def) const
{
    const double value = Number(name, def);
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : def;
}

bool TTemplateNode::Bool(const QString &name, bool def) const
{
    for (const TTemplateAttr &a : Attrs)
        if (a.Name == name)
            return a.Value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? true
                 : a.Value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ? false
                                                                                      : def;
    return def;
}

void TTemplateNode::SetAttr(const QString &name, const QString &value)
{
    for (TTemplateAttr &a : Attrs)
        if (a.Name == name) {
            a.Value = value;
            return;
        }
    Attrs.push_back({name, value});
}

void TTemplateNode::SetNumber(const QString &name, double value)
{
    SetAttr(name, TemplateNumberText(value));
}

void TTemplateNode::RemoveAttr(const QString &name)
{
    std::erase_if(Attrs, [&](const TTemplateAttr &a) { return a.Name == name; });
}

TTemplateNode *TTemplateNode::Find(const QString &name)
{
    return const_cast<TTemplateNode *>(std::as_const(*this).Find(name));
}

const TTemplateNode *TTemplateNode::Find(const QString &name) const
{
    if (Name() == name)
        return this;
    for (const TTemplateNode &child : Children)
        if (const TTemplateNode *found = child.Find(name))
            return found;
    return nullptr;
}

TTemplateNode *TTemplateNode::ParentOf(const QString &name)
{
    for (TTemplateNode &child : Children) {
        if (child.Name() == name)
            return this;
        if (TTemplateNode *found = child.ParentOf(name))
            return found;
    }
    return nullptr;
}
