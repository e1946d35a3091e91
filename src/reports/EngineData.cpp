#include "reports/EngineCore.h"

#include "core/LanguageManager.h"

namespace {

constexpr qint64 kMaxLines = 1'000'000;

} // namespace

TDataCursor *TEngine::CursorOf(const TBandLayout *band)
{
    if (!band || band->DataSetName.isEmpty())
        return nullptr;
    for (auto &cursor : FCursors)
        if (cursor->UserName().compare(band->DataSetName, Qt::CaseInsensitive) == 0)
            return cursor.get();
    return nullptr;
}

QVariant TEngine::GroupValue(const TBandLayout *group)
{
    const TCompiledBand &cb = FBands.at(group);
    if (!cb.Condition)
        return {};
    try {
        return Evaluate(*cb.Condition, *this);
    } catch (const TExprError &e) {
        FLog.Problem(TProblemKind::ExpressionFailed, QStringLiteral("group:") + group->Name,
                     Tr("rpBadCondition", "Отчет «%1»: условие группы %2: %3").arg(FInput.Title, group->Name, e.Message()));
        return {};
    }
}

void TEngine::OpenGroups(const TDataNode &node, size_t from, std::vector<QVariant> &values)
{
    for (size_t j = from; j < node.Groups.size(); ++j) {
        values[j] = GroupValue(node.Groups[j]);
        Show(node.Groups[j], TRole::Body);
        if (node.Groups[j]->ReprintOnNewPage)
            FReprint.push_back(node.Groups[j]);
    }
}

void TEngine::CloseGroups(const TDataNode &node, size_t from)
{
    for (size_t j = node.Groups.size(); j-- > from;) {
        std::erase(FReprint, node.Groups[j]);
        Show(node.GroupFooters[j], TRole::Body);
    }
}

void TEngine::AccumulateLine(const TBandLayout *band)
{
    FAggregates.Accumulate(band, *this, [&](const TExprError &e) {
        FLog.Problem(TProblemKind::AggregateFailed, QStringLiteral("agg:") + band->Name,
                     Tr("rpAggError", "Отчет «%1», итог по бэнду %2: %3").arg(FInput.Title, band->Name, e.Message()));
    });
}

// The detail fields of a relation of this band's data set to the data set
// of an enclosing band, with the master line's values.
std::vector<std::pair<QString, QVariant>> TEngine::Links(const TDataNode &node, const std::vector<const TDataNode *> &masters)
{
    std::vector<std::pair<QString, QVariant>> links;
    const QString detail = node.Band->DataSetName;
    std::vector<TDataRelation> relations = FLayout->Relations;
    relations.insert(relations.end(), FInput.Relations.begin(), FInput.Relations.end());
    for (auto master = masters.rbegin(); master != masters.rend() && links.empty(); ++master) {
        TDataCursor *cursor = CursorOf((*master)->Band);
        if (!cursor)
            continue;
        for (const TDataRelation &r : relations) {
            if (r.Detail.compare(detail, Qt::CaseInsensitive) != 0
                || r.Master.compare(cursor->UserName(), Qt::CaseInsensitive) != 0)
                continue;
            for (qsizetype i = 0; i < r.MasterFields.size() && i < r.DetailFields.size(); ++i) {
                QVariant value;
                cursor->GetValue(r.MasterFields[i], value);
                links.emplace_back(r.DetailFields[i], value);
            }
            break;
        }
    }
    return links;
}

bool TEngine::Accepts(const TDataNode &node, const std::vector<std::pair<QString, QVariant>> &links)
{
    TDataCursor *cursor = CursorOf(node.Band);
    for (const auto &[field, value] : links) {
        QVariant own;
        cursor->GetValue(field, own);
        if (CompareValues(own, value) != 0)
            return false;
    }
    const auto filter = FFilters.find(node.Band);
    return filter == FFilters.end() || Condition(*filter->second, Tr("rpFilterOf", "фильтр бэнда %1").arg(node.Band->Name));
}

void TEngine::RunData(const TDataNode &node, const std::vector<const TDataNode *> &masters)
{
    const TBandLayout *band = node.Band;
    if (FStopped || !BandVisible(band))
        return;
    TDataCursor *ds = nullptr;
    if (!band->DataSetName.isEmpty()) {
        ds = static_cast<TDataCursor *>(FindDataSet(band->DataSetName));
        if (!ds)
            return;
    } else if (band->RowCount <= 0) {
        return;
    }
    const auto links = ds ? Links(node, masters) : std::vector<std::pair<QString, QVariant>>();
    const bool checks = ds && (!links.empty() || FFilters.count(band));
    qint64 row = 0;
    const auto atEnd = [&] { return ds ? ds->Eof() : row >= band->RowCount; };
    const auto skipRejected = [&] {
        while (checks && !atEnd() && !Accepts(node, links))
            ds->Next();
    };
    if (ds)
        ds->First();
    skipRejected();
    if (atEnd())
        return;
    std::vector<const TDataNode *> inner = masters;
    inner.push_back(&node);
    const auto closing = FClosingFields.find(&node);
    TDataCursor::TSnapshot last;
    FLines.push_back(0);
    Show(node.Header, TRole::Body);
    if (node.Header && node.Header->ReprintOnNewPage)
        FReprint.push_back(node.Header);
    std::vector<QVariant> groupValues(node.Groups.size());
    OpenGroups(node, 0, groupValues);
    qint64 line = 0;
    while (!FStopped) {
        FLines.back() = ++line;
        if (Show(band, TRole::Body))
            AccumulateLine(band);
        for (const auto &detail : node.Details)
            RunData(*detail, inner);
        if (closing != FClosingFields.end())
            last = ds->Snapshot(closing->second);
        ++row;
        if (ds)
            ds->Next();
        skipRejected();
        if (atEnd())
            break;
        if (line >= kMaxLines) {
            Stop(Tr("rpTooManyLines", "Отчет «%1»: в бэнде %2 больше %3 строк, вывод остановлен")
                     .arg(FInput.Title, band->Name).arg(kMaxLines));
            break;
        }
        for (size_t i = 0; i < node.Groups.size(); ++i) {
            const QVariant value = GroupValue(node.Groups[i]);
            if (value.typeId() != groupValues[i].typeId() || CompareValues(value, groupValues[i]) != 0) {
                if (ds)
                    ds->Pin(&last);
                CloseGroups(node, i);
                if (ds)
                    ds->Pin(nullptr);
                OpenGroups(node, i, groupValues);
                break;
            }
        }
    }
    if (ds)
        ds->Pin(&last);
    CloseGroups(node, 0);
    if (node.Header)
        std::erase(FReprint, node.Header);
    Show(node.Footer, TRole::Body);
    if (ds)
        ds->Pin(nullptr);
    FLines.pop_back();
}
