#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <functional>

/**
 * A list of record objects with an attached sort and filter, shown to QML as a list
 * model. It owns its records. The rows it presents are the records that pass the
 * filter, in the order of the sort; refresh() applies both again, and a record added
 * later takes its place in that order.
 */
class ObservableList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the views' C++ side")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct SortKey
    {
        QByteArray field;
        bool descending = false;
        bool numeric = false;
    };
    using Filter = std::function<bool(const QObject *)>;

    enum Roles
    {
        RecordRole = Qt::UserRole + 1,
        FirstPropertyRole
    };

    /** @p recordType names the roles: "record" and each property of the record type. */
    explicit ObservableList(const QMetaObject *recordType, QObject *parent = nullptr);
    ~ObservableList() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /** Number of shown rows. */
    [[nodiscard]] int count() const { return int(m_shown.size()); }
    /** The record at a shown row, or null. */
    [[nodiscard]] Q_INVOKABLE QObject *get(int row) const;
    /** Every record held, shown or not, in the order added. */
    [[nodiscard]] const QList<QObject *> &source() const { return m_source; }
    /** The shown records, in shown order. */
    [[nodiscard]] const QList<QObject *> &shown() const { return m_shown; }

    /** Takes ownership of @p record and shows it in its place when it passes the filter. */
    void addItem(QObject *record);
    /** Takes ownership of @p records and shows each in its place, as one reset. */
    void addItems(const QList<QObject *> &records);
    /** Deletes every record. */
    void removeAll();

    void setSort(std::optional<SortKey> sort);
    [[nodiscard]] const std::optional<SortKey> &sort() const { return m_sort; }
    void setFilter(Filter filter);
    [[nodiscard]] bool hasFilter() const { return bool(m_filter); }
    /** Applies the sort and the filter again. */
    Q_INVOKABLE void refresh();

signals:
    void countChanged();

private:
    [[nodiscard]] bool passes(const QObject *record) const;
    [[nodiscard]] bool before(const QObject *a, const QObject *b) const;
    void sortByKey(QList<QObject *> &records) const;

    const QMetaObject *m_recordType;
    QList<QObject *> m_source;
    QList<QObject *> m_shown;
    std::optional<SortKey> m_sort;
    Filter m_filter;
};
