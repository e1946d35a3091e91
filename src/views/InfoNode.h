#pragma once

#include <QList>
#include <QString>

class QTreeWidget;

// One line of a meter's parameter tree and the lines under it.
struct TInfoNode {
    QString Text;
    QList<TInfoNode> Children;
};

// A node of at most 100 characters, as the tree's lines were always kept.
TInfoNode InfoNode(const QString &text, QList<TInfoNode> children = {});

// Replaces what tree shows with nodes, all expanded.
void ShowInfoTree(QTreeWidget &tree, const QList<TInfoNode> &nodes);
