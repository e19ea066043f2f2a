/*
 * Searches and groups ranges, handing back copies of the elements rather than references into the
 * range.
 */
#pragma once

#include "../core/app_exception.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace IterableExtension {

template <typename Range> auto firstOrNull(const Range &range) {
    using T = std::decay_t<decltype(*std::begin(range))>;
    if (std::begin(range) == std::end(range))
        return std::optional<T>();
    return std::optional<T>(*std::begin(range));
}

// Only a missing-element failure raised by `test` means "not found"; anything else propagates.
template <typename Range, typename Test> auto findOrNull(const Range &range, Test test) {
    using T = std::decay_t<decltype(*std::begin(range))>;
    // The try encloses the whole loop, so such a failure on one element ends the search without
    // testing the later ones.
    try {
        for (const auto &element : range) {
            if (test(element))
                return std::optional<T>(element);
        }
    } catch (const NoSuchElementError &) {
    }
    return std::optional<T>();
}

// Keys in order of first appearance, elements in collection order.
template <typename Range, typename KeyOf> auto groupBy(const Range &range, KeyOf keyOf) {
    using T = std::decay_t<decltype(*std::begin(range))>;
    using K = std::decay_t<decltype(keyOf(*std::begin(range)))>;
    std::vector<std::pair<K, QList<T>>> groups;
    // Maps a key to its index in groups, which stays valid when the vector reallocates; a pointer
    // would not. Keys b, a, b give b index 0 and a index 1, and the third element joins group 0.
    QHash<K, qsizetype> positions;
    for (const auto &element : range) {
        K key = keyOf(element);
        const auto found = positions.constFind(key);
        if (found == positions.cend()) {
            // Must come before the move below, which leaves key unspecified.
            positions.insert(key, qsizetype(groups.size()));
            groups.emplace_back(std::move(key), QList<T>{element});
        } else {
            groups[*found].second.append(element);
        }
    }
    return groups;
}

} // namespace IterableExtension
