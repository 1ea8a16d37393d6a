/*
 * Declares the style interface of one notation. Each style value is read, or its default read, by
 * style id, and values are set or reset one at a time or by list. All values can be reset except a
 * given set, the style can be copied to all parts, and style files can be loaded and saved.
 * Observers learn of changes through styleChanged.
 */
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "global/async/notification.h"
#include "global/io/path.h"

#include "engraving/style/styledef.h"
#include "engraving/types/propertyvalue.h"

namespace tes::notation {
// The style values of a notation's score: read, set and reset with undo, style files.
class INotationStyle
{
public:
    virtual ~INotationStyle() = default;

    virtual engraving::PropertyValue styleValue(const engraving::Sid& styleId) const = 0;
    virtual engraving::PropertyValue defaultStyleValue(const engraving::Sid& styleId) const = 0;
    virtual void setStyleValue(const engraving::Sid& styleId, const engraving::PropertyValue& newValue) = 0;
    virtual void resetStyleValue(const engraving::Sid& styleId) = 0;
    virtual void resetStyleValues(const std::vector<engraving::Sid>& styleIds) = 0;

    virtual bool canApplyToAllParts() const = 0;
    virtual void applyToAllParts() = 0;

    // exceptTheseOnes defaults to an empty set, so a call without it names no style id to keep.
    virtual void resetAllStyleValues(const std::unordered_set<engraving::Sid>& exceptTheseOnes = {}) = 0;

    virtual ivra::async::Notification styleChanged() const = 0;

    virtual bool loadStyle(const orva::io::path_t& path, bool allowAnyVersion) = 0;
    virtual bool saveStyle(const orva::io::path_t& path) = 0;
};

using INotationStylePtr = std::shared_ptr<INotationStyle>;
}
