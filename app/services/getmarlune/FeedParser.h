#pragma once

#include "valueObjects/Item.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

/** What one prediction answer decodes to: its items, or why it was refused. */
struct FeedParseResult
{
    std::vector<std::unique_ptr<Item>> items;
    /** Empty when the document was accepted. */
    QString error;
};

/** Limits that keep a hostile document from costing more than a real one. */
struct FeedLimits
{
    int maxDepth = 32;
    qsizetype maxItems = 10000;
};

/**
 * The `item` elements that are direct children of the root, in document order.
 * Documents with a document type declaration, entity references, nesting deeper than
 * the limit or more items than the limit are refused.
 */
[[nodiscard]] FeedParseResult parseFeed(const QByteArray &xml, const FeedLimits &limits = {});
