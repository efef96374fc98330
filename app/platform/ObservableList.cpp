/*
 * Presents a filtered, sorted view of owned record objects as a list model. m_source holds the
 * records in order of arrival and owns them; m_shown holds pointers to those that pass the filter.
 * addItem() places one record by binary search with before(), while addItems() and refresh()
 * rebuild m_shown with sortByKey(), so both comparisons have to agree on the order.
 */
#include "platform/ObservableList.h"

#include <QMetaProperty>
#include <algorithm>

ObservableList::ObservableList(const QMetaObject *recordType, QObject *parent)
    : QAbstractListModel(parent), m_recordType(recordType)
{}

ObservableList::~ObservableList()
{
    // Each record is also a child of this object; deleting it here removes it from the children,
    // so the base destructor does not delete it twice.
    qDeleteAll(m_source);
}

int ObservableList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ObservableList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    QObject *record = m_shown.at(index.row());
    if (role == RecordRole)
        return QVariant::fromValue(record);
    // For a record type derived directly from QObject the offset is 1, which skips objectName, so
    // the role FirstPropertyRole + 1 reads property 1 + 1 = 2, the type's second own one.
    const int property = role - FirstPropertyRole + m_recordType->propertyOffset();
    if (role < FirstPropertyRole || property >= m_recordType->propertyCount())
        return {};
    return m_recordType->property(property).read(record);
}

QHash<int, QByteArray> ObservableList::roleNames() const
{
    QHash<int, QByteArray> roles{{RecordRole, "record"}};
    for (int i = m_recordType->propertyOffset(); i < m_recordType->propertyCount(); ++i)
        roles.insert(FirstPropertyRole + i - m_recordType->propertyOffset(),
                     m_recordType->property(i).name());
    return roles;
}

QObject *ObservableList::get(int row) const
{
    return row >= 0 && row < count() ? m_shown.at(row) : nullptr;
}

void ObservableList::addItem(QObject *record)
{
    record->setParent(this);
    m_source.append(record);
    if (!passes(record))
        return;
    // upper_bound puts a record after those with an equal key, and at the end when no sort is set.
    // It relies on m_shown already being in the current order.
    const auto place =
        std::upper_bound(m_shown.begin(), m_shown.end(), record,
                         [this](const QObject *a, const QObject *b) { return before(a, b); });
    const int row = int(place - m_shown.begin());
    beginInsertRows({}, row, row);
    m_shown.insert(row, record);
    endInsertRows();
    emit countChanged();
}

void ObservableList::addItems(const QList<QObject *> &records)
{
    for (QObject *record : records) {
        record->setParent(this);
        m_source.append(record);
    }
    // The stable sort keeps the order of arrival among equal keys, as addItem does.
    refresh();
}

void ObservableList::removeAll()
{
    beginResetModel();
    // The pointers leave m_shown before their records are deleted, so the model never exposes a
    // deleted record.
    m_shown.clear();
    qDeleteAll(m_source);
    m_source.clear();
    endResetModel();
    emit countChanged();
}

// Rows already shown keep their order until refresh(); call that before the next addItem(), whose
// search assumes the new order.
void ObservableList::setSort(std::optional<SortKey> sort)
{
    m_sort = std::move(sort);
}

void ObservableList::setFilter(Filter filter)
{
    m_filter = std::move(filter);
}

void ObservableList::refresh()
{
    QList<QObject *> shown;
    shown.reserve(m_source.size());
    std::copy_if(m_source.begin(), m_source.end(), std::back_inserter(shown),
                 [this](const QObject *r) { return passes(r); });
    if (m_sort)
        sortByKey(shown);
    const bool countChanges = shown.size() != m_shown.size();
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void ObservableList::sortByKey(QList<QObject *> &records) const
{
    // Each record's key is read once, not at every comparison.
    struct Keyed
    {
        double number;
        QString text;
        QObject *record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (QObject *r : records) {
        // A value that does not convert to a number sorts as 0; text is case-folded here so that
        // the plain compare() below ignores case.
        const QVariant v = r->property(m_sort->field.constData());
        keyed.push_back(m_sort->numeric ? Keyed{v.toDouble(), {}, r}
                                        : Keyed{0, v.toString().toCaseFolded(), r});
    }
    const bool descending = m_sort->descending;
    const bool numeric = m_sort->numeric;
    std::stable_sort(keyed.begin(), keyed.end(), [=](const Keyed &a, const Keyed &b) {
        const int order = numeric ? (a.number < b.number ? -1 : (b.number < a.number ? 1 : 0))
                                  : a.text.compare(b.text);
        // Descending swaps the test instead of reversing the list, so equal keys keep their order
        // of arrival in both directions.
        return descending ? order > 0 : order < 0;
    });
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i] = keyed[std::size_t(i)].record;
}

bool ObservableList::passes(const QObject *record) const
{
    return !m_filter || m_filter(record);
}

bool ObservableList::before(const QObject *a, const QObject *b) const
{
    if (!m_sort)
        return false;
    const QVariant va = a->property(m_sort->field.constData());
    const QVariant vb = b->property(m_sort->field.constData());
    int order;
    if (m_sort->numeric) {
        const double da = va.toDouble();
        const double db = vb.toDouble();
        order = da < db ? -1 : (db < da ? 1 : 0);
    } else {
        order = QString::compare(va.toString(), vb.toString(), Qt::CaseInsensitive);
    }
    return m_sort->descending ? order > 0 : order < 0;
}
