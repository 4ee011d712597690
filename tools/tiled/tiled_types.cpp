// tiled_types.cpp -- what Tiled's users add to a map's objects: templates, and the project's
// enums and classes, each bounded so that no file can multiply the map beyond a level's use
#include "tools/tiled/tiled_types.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "tools/common/tool_text.h"
#include "tools/level/level_words.h"

namespace {

// Counts the properties of a map as templates and classes add to them, and refuses the map
// before they pass the bounds.
class PropertyBudget {
public:
    explicit PropertyBudget(const TiledMap& map) {
        SpendAll(map.properties);
        for (const TiledTileset& tileset : map.tilesets) {
            for (const auto& [id, properties] : tileset.tiles) {
                SpendAll(properties);
            }
        }
        for (const TiledObject& object : map.objects) {
            SpendAll(object.properties);
        }
    }

    void Spend(const TiledProperty& property) {
        ++count_;
        bytes_ += property.name.size() + property.type.size() + property.value.size() +
                  property.propertyType.size();
        if (count_ > kMaxTiledProperties) {
            throw TiledError("map: more than " + std::to_string(kMaxTiledProperties) +
                             " properties with its templates and classes, far more than a 32 x "
                             "32 level can use");
        }
        if (bytes_ > kMaxTiledPropertyBytes) {
            throw TiledError("map: its properties with its templates and classes hold more than " +
                             std::to_string(kMaxTiledPropertyBytes) +
                             " bytes, far more than a 32 x 32 level can use");
        }
        SpendAll(property.members);
    }

private:
    void SpendAll(const TiledProperties& properties) {
        for (const TiledProperty& property : properties) {
            Spend(property);
        }
    }

    size_t count_ = 0;
    size_t bytes_ = 0;
};

// Appends a copy of each of `defaults` whose name `properties` does not hold yet; the first of a
// name wins. One pass over each list, so that long lists cost their length, not its square.
void AddMissing(TiledProperties& properties, const std::vector<const TiledProperty*>& defaults,
                PropertyBudget& budget) {
    if (defaults.empty()) {
        return;
    }
    // Names point into both lists; reserved room keeps those of `properties` in place.
    properties.reserve(properties.size() + defaults.size());
    std::unordered_set<std::string_view> names;
    for (const TiledProperty& property : properties) {
        names.insert(property.name);
    }
    for (const TiledProperty* property : defaults) {
        if (names.insert(property->name).second) {
            budget.Spend(*property);
            properties.push_back(*property);
        }
    }
}

void AddMissing(TiledProperties& properties, const TiledProperties& defaults,
                PropertyBudget& budget) {
    std::vector<const TiledProperty*> each;
    each.reserve(defaults.size());
    for (const TiledProperty& property : defaults) {
        each.push_back(&property);
    }
    AddMissing(properties, each, budget);
}

void ApplyTemplate(TiledObject& object, const TiledTemplateUse& use, PropertyBudget& budget) {
    const TiledObject& pattern = *use.object;
    if (!object.nameGiven) {
        object.name = pattern.name;
    }
    if (!object.classGiven) {
        object.className = pattern.className;
    }
    if (!object.sizeGiven) {
        object.width = pattern.width;
        object.height = pattern.height;
    }
    if (!object.gidGiven) {
        object.gid = use.gid;
    }
    object.point = object.point || pattern.point;
    AddMissing(object.properties, pattern.properties, budget);
}

bool IsWholeNumber(const std::string& text) {
    int64_t value = 0;
    return ParseInteger(text, std::numeric_limits<int64_t>::min() / 2,
                        std::numeric_limits<int64_t>::max() / 2, value) == NumberResult::kOk;
}

void ResolveEnum(TiledProperty& property, const TiledEnumType& type) {
    std::string name = property.value;
    int64_t place = 0;
    if (IsWholeNumber(name) &&
        ParseInteger(name, 0, static_cast<int64_t>(type.values.size()) - 1, place) == NumberResult::kOk &&
        property.type == "int") {
        name = type.values[static_cast<size_t>(place)];
    }
    if (IsWholeNumber(name) || CompassAngle(name) >= 0) {
        property.value = name;
        return;
    }
    for (size_t i = 0; i < type.values.size(); ++i) {
        if (type.values[i] == name) {
            property.value = std::to_string(i);
            return;
        }
    }
    property.value = name;
}

// Classes nest; the project's own classes may name each other, so the depth is bounded.
constexpr int kDeepestClass = 16;

TiledError TooDeep() {
    return TiledError("property types: classes nested more than 16 deep");
}

// The project's types while a map takes them, with what each class expands to, found once.
class TypeResolver {
public:
    TypeResolver(const TiledPropertyTypes& types, PropertyBudget& budget)
        : types_(types), budget_(budget) {}

    // The members a class gives, or null for a name the project does not define as a class;
    // a class that expands far beyond a level is refused by its name.
    const TiledProperties* ClassDefaults(const std::string& name) {
        const auto found = types_.classes.find(name);
        if (found == types_.classes.end()) {
            return nullptr;
        }
        const Expansion expansion = ExpansionOf(name, 0);
        if (expansion.members * static_cast<uint64_t>(expansion.depth) > kMaxTiledClassExpansion) {
            throw TiledError("property types: class " + Quoted(name) + " expands to more than " +
                             std::to_string(kMaxTiledClassExpansion) +
                             " properties, far more than a 32 x 32 level can use");
        }
        return &found->second;
    }

    void Resolve(TiledProperties& properties, int depth) {
        if (depth > kDeepestClass) {
            throw TooDeep();
        }
        // The members of the class properties, given to the properties beside them: only those
        // that are missing there are copied. Growing `properties` moves its elements, not the
        // members they hold.
        static_assert(std::is_nothrow_move_constructible_v<TiledProperty>);
        std::vector<const TiledProperty*> fromClasses;
        for (TiledProperty& property : properties) {
            if (property.type == "class") {
                if (const TiledProperties* defaults = ClassDefaults(property.propertyType)) {
                    AddMissing(property.members, *defaults, budget_);
                }
                Resolve(property.members, depth + 1);
                for (const TiledProperty& member : property.members) {
                    fromClasses.push_back(&member);
                }
            } else if (const auto found = types_.enums.find(property.propertyType);
                       found != types_.enums.end()) {
                ResolveEnum(property, found->second);
            }
        }
        AddMissing(properties, fromClasses, budget_);
    }

private:
    // How many properties a class's members become, theirs counted, and how deep they nest.
    struct Expansion {
        uint64_t members = 0;
        int depth = 0;
    };

    static uint64_t CountGiven(const TiledProperties& properties) {
        uint64_t count = properties.size();
        for (const TiledProperty& property : properties) {
            count += CountGiven(property.members);
        }
        return count;
    }

    Expansion ExpansionOf(const std::string& name, int depth) {
        const auto known = expansions_.find(name);
        if (known != expansions_.end()) {
            // A class still being counted names itself through its members: it never ends.
            if (known->second.depth == 0) {
                throw TooDeep();
            }
            return known->second;
        }
        const auto found = types_.classes.find(name);
        if (found == types_.classes.end()) {
            return {};
        }
        if (depth > kDeepestClass) {
            throw TooDeep();
        }
        expansions_[name] = {};
        Expansion expansion{0, 1};
        for (const TiledProperty& member : found->second) {
            expansion.members += 1 + CountGiven(member.members);
            if (member.type == "class") {
                const Expansion inner = ExpansionOf(member.propertyType, depth + 1);
                expansion.members += inner.members;
                expansion.depth = std::max(expansion.depth, inner.depth + 1);
            }
            // Past the bound the exact size no longer matters; capped, it cannot overflow.
            expansion.members = std::min<uint64_t>(expansion.members, kMaxTiledClassExpansion + 1);
        }
        expansions_[name] = expansion;
        return expansion;
    }

    const TiledPropertyTypes& types_;
    PropertyBudget& budget_;
    std::map<std::string, Expansion> expansions_;
};

}  // namespace

void ApplyTiledTemplates(TiledMap& map, const TemplateLookup& lookup) {
    PropertyBudget budget(map);
    for (TiledObject& object : map.objects) {
        if (!object.templateSource.empty()) {
            ApplyTemplate(object, lookup(object.templateSource), budget);
        }
    }
}

void ApplyTiledPropertyTypes(TiledMap& map, const TiledPropertyTypes& types) {
    PropertyBudget budget(map);
    TypeResolver resolver(types, budget);
    resolver.Resolve(map.properties, 0);
    for (TiledTileset& tileset : map.tilesets) {
        for (auto& [id, properties] : tileset.tiles) {
            resolver.Resolve(properties, 0);
        }
    }
    for (TiledObject& object : map.objects) {
        if (const TiledProperties* defaults = resolver.ClassDefaults(TiledClassOf(map, object))) {
            AddMissing(object.properties, *defaults, budget);
        }
        resolver.Resolve(object.properties, 0);
    }
}

