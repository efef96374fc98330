/*
 * Decodes an XML document into Item objects in a single streaming pass. The depth counter tells
 * items from their properties: an item opens at level 2, its children at level 3 choose a property
 * and collect text, and their end tags store it. A breach of a limit or a syntax error discards
 * everything gathered so far, so a result holds either items or an error, never both.
 */
#include "services/getmarlune/FeedParser.h"

#include <QXmlStreamReader>

namespace {

const QString kGeoRss = QStringLiteral("http://www.georss.org/georss");

constexpr int kNoProperty = -1;

/** The Item property that a child element of `item` fills, or kNoProperty. */
int propertyFor(const QXmlStreamReader &xml)
{
    // The only namespaced element taken is the GeoRSS point; other elements with a namespace are
    // skipped even if their local name matches a property.
    if (xml.namespaceUri() == kGeoRss && xml.name() == QLatin1String("point"))
        return Item::georss_point;
    if (!xml.namespaceUri().isEmpty())
        return kNoProperty;
    const auto p = Item::propertyOf(xml.name().toString());
    return p ? int(*p) : kNoProperty;
}

/** Depth of the root element, of the items, and of their property elements. */
enum Depth
{
    Root = 1,
    ItemLevel = 2,
    PropertyLevel = 3
};

} // namespace

FeedParseResult parseFeed(const QByteArray &bytes, const FeedLimits &limits)
{
    FeedParseResult out;
    QXmlStreamReader xml(bytes);
    std::unique_ptr<Item> current;
    int property = kNoProperty;
    QString text;
    int depth = 0;

    const auto refuse = [&out](const QString &why) {
        out.items.clear();
        out.error = why;
        return std::move(out);
    };

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The feed never declares anything; a declaration can only be an entity trick.
            return refuse(QStringLiteral("document type declarations are not accepted"));
        // Predefined entities such as &amp; and character references arrive as Characters, so
        // ordinary escaped text still passes.
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("entity references are not accepted"));
        case QXmlStreamReader::StartElement:
            if (++depth > limits.maxDepth)
                return refuse(
                    QStringLiteral("elements nested deeper than %1").arg(limits.maxDepth));
            if (depth == ItemLevel && xml.name() == QLatin1String("item") &&
                xml.namespaceUri().isEmpty()) {
                // Checked before the item is made: with a limit of 10000, the start tag of item
                // 10001 refuses the document.
                if (qsizetype(out.items.size()) >= limits.maxItems)
                    return refuse(QStringLiteral("more than %1 items").arg(limits.maxItems));
                current = std::make_unique<Item>();
            } else if (depth == PropertyLevel && current) {
                property = propertyFor(xml);
                text.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text may come in several pieces, so it is appended. Text of deeper elements is left
            // out: "x<b>y</b>z" inside a property yields "xz".
            if (depth == PropertyLevel && property != kNoProperty)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == PropertyLevel && property != kNoProperty) {
                // current is not null here: property is set only while an item is open, and is
                // reset before that item can close.
                current->setValue(Item::Property(property), text);
                property = kNoProperty;
            } else if (depth == ItemLevel && current) {
                out.items.push_back(std::move(current));
            }
            // Lowered last, so that the tests above see the level of the element that is closing.
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return refuse(xml.errorString());
    return out;
}
