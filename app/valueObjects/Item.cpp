/*
 * Stores eleven optional texts and reports changes to them and to their validity through
 * propertyChange(). setValue() stores and notifies, then revalidate() renews the cached results
 * and notifyValidity() announces what differs. Validity is worked out on first request, and a
 * property result that has not been asked for is not announced. Name-based access goes through
 * require(), which throws ItemError for an unknown name.
 */
#include "valueObjects/Item.h"

#include "valueObjects/ItemError.h"

namespace {

// A missing value becomes an invalid QVariant, which setPropertyValue() turns back into a missing
// value.
QVariant toVariant(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

/** The property named @p name, or ItemError with @p name followed by @p complaint. */
Item::Property require(const QString &name, const char *complaint)
{
    if (const auto p = Item::propertyOf(name))
        return *p;
    throw ItemError((name + QLatin1String(complaint)).toStdString());
}

} // namespace

const QStringList &Item::propertyNames()
{
    // The order must match the enum Property, because propertyOf() casts the index found here and
    // setValue() looks names up by it.
    static const QStringList names{
        QStringLiteral("pubDate"), QStringLiteral("title"),  QStringLiteral("description"),
        QStringLiteral("link"),    QStringLiteral("guid"),   QStringLiteral("georss_point"),
        QStringLiteral("station"), QStringLiteral("date"),   QStringLiteral("time"),
        QStringLiteral("pred"),    QStringLiteral("highlow")};
    return names;
}

std::optional<Item::Property> Item::propertyOf(const QString &name)
{
    // The match is exact and case-sensitive: "guid" is at index 4, which is Property::guid.
    const qsizetype i = propertyNames().indexOf(name);
    return i < 0 ? std::nullopt : std::optional(Property(i));
}

void Item::setValue(Property p, std::optional<QString> v)
{
    // A missing value differs from every text, the empty one included.
    if (m_values[p] == v)
        return;
    const QVariant before = toVariant(m_values[p]);
    m_values[p] = std::move(v);
    // Emitted after the value is stored, so an observer that reads it back gets the new one.
    emit propertyChange(propertyNames().at(p), before, toVariant(m_values[p]));
    revalidate(p);
}

QString Item::getPropertyType(const QString &name)
{
    require(name, " is not a property of Item");
    return QStringLiteral("String");
}

QVariant Item::getPropertyValue(const QString &name) const
{
    return toVariant(m_values[require(name, " does not exist for entity Item")]);
}

bool Item::isAvailable(const QString &name)
{
    require(name, " does not exist for entity Item");
    return true;
}

void Item::setPropertyValue(const QString &name, const QVariant &value)
{
    const Property p = require(name, " is not a modifiable property of entity Item");
    setValue(p, value.isNull() ? std::nullopt : std::optional(value.toString()));
}

QStringList Item::getDependants(const QString &name)
{
    require(name, " is not a data property of entity Item");
    return {};
}

QString Item::getCollectionBase(const QString &name)
{
    // No property is a collection, so every name is refused.
    throw ItemError(
        (name + QLatin1String(" is not a collection property of entity Item")).toStdString());
}

bool Item::isValid()
{
    return recordValidity().valid;
}

QStringList Item::validationFailureMessages()
{
    return recordValidity().messages;
}

bool Item::propertyIsValid(Property p)
{
    return propertyValidity(p).valid;
}

QStringList Item::propertyValidationFailureMessages(Property p)
{
    return propertyValidity(p).messages;
}

Item::Validity Item::computeProperty(Property p) const
{
    // Presence is the whole rule: an empty text counts as a value.
    if (m_values[p])
        return {};
    return {false, {propertyNames().at(p) + QLatin1String(" is required")}};
}

Item::Validity Item::computeRecord()
{
    Validity record;
    // Messages follow property order. An Item without values collects eleven, from "pubDate is
    // required" to "highlow is required". The loop also fills the cache of each property, so a
    // cached record implies cached properties.
    for (int p = 0; p < propertyCount; ++p) {
        const Validity &v = propertyValidity(Property(p));
        record.valid = record.valid && v.valid;
        record.messages += v.messages;
    }
    return record;
}

const Item::Validity &Item::propertyValidity(Property p)
{
    if (!m_propertyValidity[p])
        m_propertyValidity[p] = computeProperty(p);
    return *m_propertyValidity[p];
}

const Item::Validity &Item::recordValidity()
{
    if (!m_recordValidity)
        m_recordValidity = computeRecord();
    return *m_recordValidity;
}

void Item::revalidate(Property p)
{
    // Emptying the slot makes propertyValidity() compute anew. If it was empty already, nobody has
    // seen a result that could have changed, and no record is cached either.
    std::optional<Validity> before = std::exchange(m_propertyValidity[p], std::nullopt);
    if (!before)
        return;
    const Validity &after = propertyValidity(p);
    notifyValidity(propertyNames().at(p), *before, after);
    // Replacing one text by another leaves the messages as they were, so the record cannot have
    // changed.
    if (before->messages == after.messages || !m_recordValidity)
        return;
    const Validity recordBefore = *std::exchange(m_recordValidity, std::nullopt);
    // The empty prefix marks the record. Giving only a title to an empty Item cuts its messages
    // from eleven to ten while isValid stays false, so just the messages are announced.
    notifyValidity(QString(), recordBefore, recordValidity());
}

void Item::notifyValidity(const QString &prefix, const Validity &before, const Validity &after)
{
    const bool record = prefix.isEmpty();
    // For the prefix "title" the name sent is "titleIsValid".
    if (before.valid != after.valid)
        emit propertyChange(record ? QStringLiteral("isValid") : prefix + QLatin1String("IsValid"),
                            before.valid, after.valid);
    if (before.messages != after.messages)
        emit propertyChange(record ? QStringLiteral("validationFailureMessages")
                                   : prefix + QLatin1String("ValidationFailureMessages"),
                            before.messages, after.messages);
    // The list of invalid constraints is always empty, so it never changes.
}
