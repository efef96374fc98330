#pragma once

#include "comps/TideStation.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <memory>
#include <vector>

/**
 * Every catalogue station narrowed by a search text found in any part of the name, ignoring
 * case and accents, across all states: the best matches first (the whole name or place, a
 * prefix, the start of a word, anywhere), nearest first among equals. Also the few nearest
 * stations of any state.
 * The rows are TideStation records the model owns, so a row can be pushed as it is.
 */
class StationSearch : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the views' C++ side")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles
    {
        RecordRole = Qt::UserRole + 1,
        NameRole,
        StateRole,
        IconRole,
        DistanceRole
    };

    explicit StationSearch(QObject *parent = nullptr);
    ~StationSearch() override;

    /** Takes the stations over and orders them by their distance from the position. */
    void setStations(std::vector<std::unique_ptr<TideStation>> stations, double lat, double lon);

    /** Shows the stations whose name holds @p text; all of them for an empty text. */
    Q_INVOKABLE void search(const QString &text);
    /** Shows the @p n nearest stations. */
    Q_INVOKABLE void showNearest(int n);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_shown.size()); }
    /** The station at a shown row, or null. */
    [[nodiscard]] Q_INVOKABLE TideStation *get(int row) const;

    /** How well a name matches a search text, best first. */
    enum class Match
    {
        Whole,
        Prefix,
        WordStart,
        Anywhere,
        None
    };
    /** How @p name matches @p wanted, both folded. */
    [[nodiscard]] static Match match(const QString &name, const QString &wanted);

    /** Lower case without accents: what a search text is compared in. */
    [[nodiscard]] static QString folded(const QString &text);

signals:
    void countChanged();

private:
    void show(std::vector<int> rows);

    std::vector<std::unique_ptr<TideStation>> m_stations; // nearest first
    std::vector<QString> m_folded;                        // beside m_stations
    std::vector<int> m_shown;
};
