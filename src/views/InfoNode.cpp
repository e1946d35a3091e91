#include "views/InfoNode.h"

#include <QTreeWidget>

namespace {

void AddNodes(QTreeWidgetItem *parent, const QList<TInfoNode> &nodes)
{
    for (const TInfoNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, QStringList{node.Text});
        AddNodes(item, node.Children);
    }
}

} // namespace

TInfoNode InfoNode(const QString &text, QList<TInfoNode> children)
{
    return {text.left(100).trimmed(), std::move(children)};
}

void ShowInfoTree(QTreeWidget &tree, const QList<TInfoNode> &nodes)
{
    tree.clear();
    AddNodes(tree.invisibleRootItem(), nodes);
    tree.expandAll();
}
