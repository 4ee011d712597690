// tiled_types.h -- what Tiled's users add to a map's objects: templates, and the project's enums
// and classes
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/tiled/tiled_map.h"

// Far more than a 32 x 32 level can use, like the map's own bounds (tiled_map.h): the properties
// of the map, its tiles and objects, members counted, once templates and classes have given
// theirs, and the bytes of their names, types and values.
inline constexpr size_t kMaxTiledProperties = 131072;
inline constexpr size_t kMaxTiledPropertyBytes = 32u * 1024u * 1024u;
// What one property of a project class can become: its members, theirs, and so on, times the
// depth of that nesting (each member is also given to the properties beside its holder).
inline constexpr size_t kMaxTiledClassExpansion = 65536;

// The template an object names by its `templateSource`: the template's object, and the gid of
// its tile counted in the map's tilesets.
struct TiledTemplateUse {
    const TiledObject* object;
    uint32_t gid;
};
// Reads (once) the template at a source; throws TiledError.
using TemplateLookup = std::function<TiledTemplateUse(const std::string& source)>;

// Fills what each object made from a template leaves out from the template's object: name,
// class, size, the tile, the point shape, and each property it does not set. Throws TiledError
// when the map's properties would pass kMaxTiledProperties or kMaxTiledPropertyBytes.
void ApplyTiledTemplates(TiledMap& map, const TemplateLookup& lookup);

// Gives every property of the map, its tiles and its objects what its custom type says: an enum
// property reads as its value's name when that name is a compass word or a number, otherwise as
// the name's place in the enum's list (a value stored as that place reads as the name first); a
// class property gives its members, then its class's defaults, to the properties beside it that
// do not set them; an object whose class the project defines takes its members' defaults for the
// properties it does not set. A class that would expand beyond kMaxTiledClassExpansion is
// refused by its name; the map's properties are bounded as for templates.
void ApplyTiledPropertyTypes(TiledMap& map, const TiledPropertyTypes& types);
