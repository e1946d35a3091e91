#pragma once

#include <QString>

#include <vector>

struct TTemplateAttr {
    QString Name;
    QString Value;
    bool operator==(const TTemplateAttr &) const = default;
};

// One element of a template file: its class name (the element name, such as
// "TfrxMemoView"), its attributes in file order and its child elements.
// Everything the file holds is kept, known or not, so that saving a loaded
// template writes back what it read.
class TTemplateNode {
public:
    QString ClassName;
    std::vector<TTemplateAttr> Attrs;
    std::vector<TTemplateNode> Children;

    bool operator==(const TTemplateNode &) const = default;

    bool Has(const QString &name) const;
    QString Attr(const QString &name, const QString &def = QString()) const;
    // Numbers are written with a point or, in files saved under a Russian
    // locale, with a comma; both read the same.
    double Number(const QString &name, double def = 0) const;
    int Integer(const QString &name, int def = 0) const;
    bool Bool(const QString &name, bool def) const;

    // Replaces the value in place (keeping the attribute order) or appends it.
    void SetAttr(const QString &name, const QString &value);
    void SetNumber(const QString &name, double value);
    void RemoveAttr(const QString &name);

    QString Name() const { return Attr(QStringLiteral("Name")); }

    // Depth-first search by the Name attribute; null when absent.
    TTemplateNode *Find(const QString &name);
    const TTemplateNode *Find(const QString &name) const;
    // The node whose Children hold the named node; null when absent.
    TTemplateNode *ParentOf(const QString &name);
};

// Reads a template number: "22,67718" and "22.67718" are the same value.
// Answers def when the text is not a number.
double ParseTemplateNumber(const QString &text, double def = 0, bool *ok = nullptr);
// Writes a number with a point and no trailing zeros.
QString TemplateNumberText(double value);
