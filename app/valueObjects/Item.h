#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

/**
 * One predicted event as the tide server sends it: eleven text properties, each
 * without a value until written. Observers hear of every real change through
 * propertyChange(), including the changes of the cached validity results.
 */
class Item : public QObject
{
    Q_OBJECT

public:
    static constexpr int propertyCount = 11;
    enum Property
    {
        pubDate,
        title,
        description,
        link,
        guid,
        georss_point,
        station,
        date,
        time,
        pred,
        highlow
    };

    using QObject::QObject;

    /** The eleven property names, in property order. */
    [[nodiscard]] static const QStringList &propertyNames();
    /** The index of @p name, or nothing. */
    [[nodiscard]] static std::optional<Property> propertyOf(const QString &name);

    [[nodiscard]] const std::optional<QString> &value(Property p) const { return m_values[p]; }
    /** The value, or empty text when there is none. */
    [[nodiscard]] QString text(Property p) const { return m_values[p].value_or(QString()); }
    /** Stores @p v when it differs from the current value, and notifies. */
    void setValue(Property p, std::optional<QString> v);

    // Metadata lookups; unaccepted names throw ItemError.
    [[nodiscard]] static QString entityName() { return QStringLiteral("Item"); }
    [[nodiscard]] static QStringList allProperties() { return propertyNames(); }
    [[nodiscard]] static QStringList requiredProperties() { return propertyNames(); }
    [[nodiscard]] static QStringList alwaysAvailableProperties() { return propertyNames(); }
    [[nodiscard]] static QStringList dataProperties() { return propertyNames(); }
    [[nodiscard]] static QStringList nonDerivedProperties() { return propertyNames(); }
    [[nodiscard]] static QStringList associationProperties() { return {}; }
    [[nodiscard]] static QStringList collectionProperties() { return {}; }
    [[nodiscard]] static QStringList derivedProperties() { return {}; }
    [[nodiscard]] static QStringList guardedProperties() { return {}; }
    [[nodiscard]] static QStringList sourceProperties() { return {}; }
    [[nodiscard]] static QStringList dependedOnServices() { return {}; }
    [[nodiscard]] static QString getPropertyType(const QString &name);
    [[nodiscard]] QVariant getPropertyValue(const QString &name) const;
    [[nodiscard]] static bool isAvailable(const QString &name);
    void setPropertyValue(const QString &name, const QVariant &value);
    [[nodiscard]] static QStringList getDependants(const QString &name);
    [[nodiscard]] static QString getCollectionBase(const QString &name);
    [[nodiscard]] static int getPropertyLength(const QString &) { return 0; }
    [[nodiscard]] static QVariantMap identityMap() { return {}; }

    // The required-value rule, worked out when first asked for and then cached.
    [[nodiscard]] bool isValid();
    [[nodiscard]] QStringList validationFailureMessages();
    [[nodiscard]] static QStringList invalidConstraints() { return {}; }
    [[nodiscard]] bool propertyIsValid(Property p);
    [[nodiscard]] QStringList propertyValidationFailureMessages(Property p);

signals:
    /** A value changed: a property, or a validity result under its own name. */
    void propertyChange(const QString &property, const QVariant &oldValue,
                        const QVariant &newValue);

private:
    struct Validity
    {
        bool valid = true;
        QStringList messages;
    };

    [[nodiscard]] Validity computeProperty(Property p) const;
    [[nodiscard]] Validity computeRecord();
    const Validity &propertyValidity(Property p);
    const Validity &recordValidity();
    void revalidate(Property p);
    void notifyValidity(const QString &prefix, const Validity &before, const Validity &after);

    std::array<std::optional<QString>, propertyCount> m_values;
    std::array<std::optional<Validity>, propertyCount> m_propertyValidity;
    std::optional<Validity> m_recordValidity;
};
