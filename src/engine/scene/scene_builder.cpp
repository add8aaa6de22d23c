/*
 * Turns a scene's JSON into live objects in two passes. The first walks the entries depth first,
 * creates objects and components, follows includes, and queues the transform and component fields
 * instead of reading them. The second reads the queued fields once the objects exist, so a path
 * may name an object defined later in the scene. Each included level's root then receives a
 * component that remembers its document and the outside fields pointing into it, which lets one
 * level be built again by itself. The first failure stops the work and leaves its message in
 * error_; objects already made are not removed here.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/i18n/translations.h"
#include "engine/scene/language_keys.h"
#include "engine/scene/scene_document.h"

namespace engine::scene_detail {

namespace {

// Lets a field reader resolve paths relative to the object that holds the field, and notes
// every object a path resolved to.
class HolderContext final : public FieldContext {
  public:
    HolderContext(const SceneBuilder& builder, SceneObject& holder, std::string_view context = {})
        : builder_(builder), holder_(holder), context_(context) {}
    Result<SceneObject*> Resolve(std::string_view path) const override {
        Result<SceneObject*> found = builder_.Resolve(path, holder_);
        if (found) {
            resolved_.push_back(*found);
        }
        return found;
    }
    std::string_view TranslationContext() const override { return context_; }
    // Hands over the notes and leaves the list empty, so the next field read through the same
    // context starts afresh. The list is mutable because field readers get the context as const.
    std::vector<SceneObject*> TakeResolved() const {
        std::vector<SceneObject*> taken;
        taken.swap(resolved_);
        return taken;
    }

  private:
    const SceneBuilder& builder_;
    SceneObject& holder_;
    std::string_view context_;
    mutable std::vector<SceneObject*> resolved_;
};

bool IsWithin(const SceneObject& object, const SceneObject& root) {
    return object.GetTransform().IsChildOf(root.GetTransform());
}

bool IsRelative(std::string_view path) {
    return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

// Where an entry sits when it has no name of its own: "Parent/[2]", or "[2]" at the root.
std::string SlotPath(const SceneObject* parent, std::size_t index) {
    std::string slot = parent == nullptr ? std::string() : parent->Path() + "/";
    slot += '[';
    slot += std::to_string(index);
    slot += ']';
    return slot;
}

// The first member of `object` whose name is not in `allowed`, or "".
std::string UnknownMember(const nlohmann::json& object,
                          std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return key;
        }
    }
    return "";
}

std::filesystem::path WeaklyCanonical(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ignored);
    return canonical.empty() ? file.lexically_normal() : canonical;
}

// Resolving a path asks the system about every one of its directories; a scene and its levels
// share a few folders, which every load of them (a level check makes hundreds) would resolve
// again. The folders are resolved once per process; a file that is itself a link is resolved
// whole.
std::filesystem::path Canonical(const std::filesystem::path& file) {
    std::error_code error;
    // A link must be resolved itself, since it may lead to another folder, and a path ending in
    // nothing, "." or ".." has no plain file name to join to a folder. An error from the link
    // check takes the same slower way.
    if (std::filesystem::is_symlink(file, error) || error || !file.has_filename() ||
        file.filename() == "." || file.filename() == "..") {
        return WeaklyCanonical(file);
    }
    static std::mutex mutex;
    static std::unordered_map<std::string, std::filesystem::path> folders;
    // Made absolute first, so the cache key does not depend on the working directory: one relative
    // folder text could mean two folders.
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    if (error) {
        return WeaklyCanonical(file);
    }
    const std::lock_guard lock(mutex);
    auto known = folders.find(folder.native());
    if (known == folders.end()) {
        known = folders.emplace(folder.native(), WeaklyCanonical(folder)).first;
    }
    return known->second / file.filename();
}

// Whether the field's value was set, or nullopt when the owner has no field by that name.
template <typename Owner>
std::optional<Status> ReadField(const FieldTable<Owner>& table, Owner& owner,
                                const std::string& name, const nlohmann::json& value,
                                const FieldContext& context) {
    const FieldReader<Owner>* read = table.Find(name);
    if (read == nullptr) {
        return std::nullopt;
    }
    return (*read)(owner, value, context);
}

// ReadField on the object's transform when `type` is null, else on `component`, of that type.
std::optional<Status> ReadObjectField(SceneObject& object, Component* component,
                                      const ComponentTypeInfo* type, const std::string& name,
                                      const nlohmann::json& value, const FieldContext& context) {
    return type == nullptr ? ReadField(ComponentRegistry::Instance().TransformFields(),
                                       object.GetTransform(), name, value, context)
                           : ReadField(type->fields, *component, name, value, context);
}

// How errors name the owner of a field: "transform: " or "component '<type>': ".
std::string FieldOwner(const ComponentTypeInfo* type) {
    return type == nullptr ? std::string("transform: ") : "component '" + type->name + "': ";
}

}  // namespace

// The language is read once here and used for the whole build. A null `documents` is replaced by a
// store of the builder's own; a shared one lets several builders reuse files already read.
SceneBuilder::SceneBuilder(World& world, std::shared_ptr<SceneDocuments> documents)
    : world_(world),
      language_(Translations::Current()->Language()),
      documents_(documents ? std::move(documents) : std::make_shared<SceneDocuments>()) {}

// Both paths are canonical, so a ".." or a link in the way the file was written does not change
// the result. With the scenes folder /g/scenes, the file /g/scenes/levels/a.json gives
// "levels/a.json".
std::string SceneBuilder::ContextOf(const std::filesystem::path& file) const {
    return Canonical(file).lexically_relative(scenesFolder_).generic_string();
}

// The result points into `definition`, which must outlive it; null means that neither form is
// present. With language "fr", "active.fr" wins over "active".
const nlohmann::json* SceneBuilder::MemberInLanguage(const nlohmann::json& definition,
                                                     const std::string& member) const {
    if (const auto own = definition.find(member + "." + language_); own != definition.end()) {
        return &*own;
    }
    const auto english = definition.find(member);
    return english == definition.end() ? nullptr : &*english;
}

// Always returns false, so that a caller can record the problem and leave in one statement. A
// later call overwrites the message, so callers stop at once.
bool SceneBuilder::Fail(const Source& source, std::string_view objectPath,
                        std::string_view problem) {
    error_ = source.name + ": object '" + std::string(objectPath) + "': " + std::string(problem);
    return false;
}

// Checks the document's shape, builds its objects in order, and only then reads their fields. The
// document must live until this returns, since queued transforms point into it.
bool SceneBuilder::Build(const nlohmann::json& document, const std::filesystem::path& file,
                         std::string name) {
    // Texts are looked up under their file's path relative to the folder of the scene file
    // loaded ("main.json", "levels/level07.json").
    scenesFolder_ = Canonical(file).parent_path();
    // ContextOf measures from scenesFolder_, so that is set first. Pending fields and level roots
    // keep the address of this entry while further sources are appended, so sources_ must not move
    // its elements.
    const Source& source = sources_.emplace_back(Source{file, std::move(name), ContextOf(file)});
    if (!document.is_object()) {
        error_ = source.name + ": " + Expected("a scene object with 'objects'", document);
        return false;
    }
    if (std::string unknown = UnknownMember(document, {"objects"}); !unknown.empty()) {
        error_ = source.name + ": unknown member '" + unknown + "' of the scene";
        return false;
    }
    const auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array()) {
        error_ = source.name + ": member 'objects': " +
                 Expected("an array", objects == document.end() ? nlohmann::json() : *objects);
        return false;
    }
    // The scene itself opens the stack, so a level that includes the scene file is reported as a
    // cycle.
    includeStack_.emplace_back(Canonical(file), source.name);
    for (std::size_t i = 0; i < objects->size(); ++i) {
        if (!BuildEntry((*objects)[i], nullptr, i, source)) {
            return false;
        }
    }
    return ReadPendingFields();
}

// Builds one level again from the document its SceneSource gives, under `parent` at slot `index`.
// rebuilt_ receives the new root even when something inside it fails, so the partly built level
// can still be reached.
bool SceneBuilder::Rebuild(const SceneSource& level, SceneObject* parent, std::size_t index) {
    const Source& source =
        sources_.emplace_back(Source{level.File(), level.Name(), level.Context()});
    includeStack_.emplace_back(Canonical(level.File()), level.Name());
    if (!BuildLevel(level.Document(), parent, index, source, level.DocumentKey(), &rebuilt_)) {
        return false;
    }
    rebuilt_->GetTransform().SetSiblingIndex(index);
    return ReadPendingFields();
}

// Repeats a field read noted by AttachSources, so that a holder outside a level points at the
// level's new objects. The stored value goes through Resolve again, so a path that no longer leads
// to a single object fails, and the message names the holder and the field.
bool SceneBuilder::ReadAgain(const InboundField& field) {
    SceneObject* holder = field.holder.Get();
    Component* component = field.component.Get();
    if (holder == nullptr || (field.type != nullptr && component == nullptr)) {
        return true;  // gone since the load: nothing points into the level any more
    }
    const HolderContext context(*this, *holder);
    const std::optional<Status> read =
        ReadObjectField(*holder, component, field.type, field.key, field.value, context);
    if (read && read->ok()) {
        return true;
    }
    error_ = field.sourceName + ": object '" + holder->Path() + "': " + FieldOwner(field.type) +
             "field '" + field.key + "': " + (read ? read->error() : "unknown field");
    return false;
}

bool SceneBuilder::ReadPendingFields() {
    // all_of passes the elements themselves, whose addresses ReadFields keeps in uses_, so
    // pending_ must not grow or move from here until AttachSources is done. It also stops at the
    // first failure, which keeps that message in error_.
    if (!std::all_of(pending_.begin(), pending_.end(),
                     [this](const PendingFields& pending) { return ReadFields(pending); })) {
        return false;
    }
    AttachSources();
    return true;
}

// Gives each level root a SceneSource and lists there the fields outside the level that refer to
// something inside it. A field of Canvas pointing at Level/Door is listed; one of Level/Key
// pointing at Level/Door is not, because a rebuild reads the level's own fields anyway. Nested
// levels have separate lists, so one field can be listed at several roots.
void SceneBuilder::AttachSources() {
    for (const LevelRoot& root : levelRoots_) {
        auto* source =
            root.object->AddComponent<SceneSource>(documents_, root.documentKey, root.source->path,
                                                   root.source->name, root.source->context);
        for (const FieldUse& use : uses_) {
            const bool inside = std::any_of(
                use.objects.begin(), use.objects.end(),
                [&](const SceneObject* object) { return IsWithin(*object, *root.object); });
            if (!inside || IsWithin(*use.pending->object, *root.object)) {
                continue;
            }
            const PendingFields& pending = *use.pending;
            // Handles are stored for the holder and component, so ReadAgain can tell when either
            // has gone. The key is present because it was taken from these same fields.
            source->Inbound().push_back(
                {pending.object->GetHandle(),
                 pending.component == nullptr ? Handle<Component>() : MakeHandle(pending.component),
                 pending.type, use.key, pending.fields->at(use.key), pending.source->name});
        }
    }
}

bool SceneBuilder::BuildEntry(const nlohmann::json& entry, SceneObject* parent, std::size_t index,
                              const Source& source) {
    if (!entry.is_object()) {
        return Fail(source, SlotPath(parent, index), Expected("an object definition", entry));
    }
    if (entry.contains("include")) {
        return Include(entry, parent, index, source);
    }
    return BuildObject(entry, parent, index, source, false);
}

bool SceneBuilder::Include(const nlohmann::json& entry, SceneObject* parent, std::size_t index,
                           const Source& source) {
    const std::string slot = SlotPath(parent, index);
    if (std::string unknown = UnknownMember(entry, {"include"}); !unknown.empty()) {
        return Fail(source, slot, "unknown member '" + unknown + "' beside 'include'");
    }
    const nlohmann::json& include = entry["include"];
    if (!include.is_string() || include.get_ref<const std::string&>().empty()) {
        return Fail(source, slot, "member 'include': " + Expected("a file path", include));
    }
    const std::string& written = include.get_ref<const std::string&>();
    // `file` opens the document, relative to the including file's folder, while `name` is the tidy
    // text for messages. From "levels/a.json", "../b.json" first gives "levels/../b.json" and then
    // the name "b.json".
    const std::filesystem::path file = source.path.parent_path() / written;
    const std::string name = (std::filesystem::path(source.name).parent_path() / written)
                                 .lexically_normal()
                                 .generic_string();
    const std::string prefix = "include '" + written + "': ";

    const std::filesystem::path canonical = Canonical(file);
    // Only files still open count, compared by canonical path, so the same level may be included
    // twice side by side. When a.json includes b.json, which includes a.json, the chain reads
    // "a.json -> b.json -> a.json".
    const auto repeat = std::find_if(includeStack_.begin(), includeStack_.end(),
                                     [&](const auto& open) { return open.first == canonical; });
    if (repeat != includeStack_.end()) {
        std::string chain;
        for (auto it = repeat; it != includeStack_.end(); ++it) {
            chain += it->second + " -> ";
        }
        return Fail(source, slot, prefix + "include cycle: " + chain + name);
    }
    std::string key = canonical.generic_string();
    // A file is looked up in the document store by its canonical path first; the existence check
    // and the read are skipped when it is already held, so a repeated include builds from the same
    // JSON.
    auto known = documents_->find(key);
    if (known == documents_->end()) {
        if (!std::filesystem::is_regular_file(file)) {
            return Fail(source, slot, prefix + "no such file '" + name + "'");
        }
        Result<nlohmann::json> document = ReadSceneFile(file, name);
        if (!document) {
            error_ = document.error();
            return false;
        }
        known = documents_->emplace(key, std::move(*document)).first;
    }
    const Source& included = sources_.emplace_back(Source{file, name, ContextOf(file)});
    includeStack_.emplace_back(canonical, name);
    const bool built = BuildLevel(known->second, parent, index, included, std::move(key));
    // Runs on failure too, so the stack again ends at the including file.
    includeStack_.pop_back();
    return built;
}

// Builds the one object a level file defines. `built` gets the root even on failure, or null if
// its name or members were refused; it is left untouched when the document is not an object.
bool SceneBuilder::BuildLevel(const nlohmann::json& level, SceneObject* parent, std::size_t index,
                              const Source& source, std::string documentKey, SceneObject** built) {
    if (!level.is_object()) {
        error_ = source.name + ": " + Expected("an object definition", level);
        return false;
    }
    SceneObject* root = nullptr;
    const bool whole = BuildObject(level, parent, index, source, true, &root);
    if (built != nullptr) {
        *built = root;
    }
    if (!whole) {
        return false;
    }
    levelRoots_.push_back({root, std::move(documentKey), &source});
    return true;
}

// The name and member check comes first, so a refused definition creates nothing. The object's own
// members follow, and the children come last, because their paths and active state depend on the
// object above them.
bool SceneBuilder::BuildObject(const nlohmann::json& definition, SceneObject* parent,
                               std::size_t index, const Source& source, bool levelFile,
                               SceneObject** built) {
    const std::optional<std::string> name =
        CheckedObjectName(definition, parent, index, source, levelFile);
    if (!name) {
        return false;
    }
    SceneObject* object = CreateNamedObject(*name, parent);
    if (built != nullptr) {
        *built = object;
    }
    if (!ReadObjectMembers(definition, *object, source)) {
        return false;
    }
    if (levelFile && !ReadLevelLines(definition, object->Path(), source)) {
        return false;
    }
    return BuildChildren(definition, *object, source);
}

// Checks the definition's name and member names before an object is made. Name problems are
// reported by slot, such as "Canvas/[2]", since there is no usable path yet; member problems are
// reported by the path the object would have.
std::optional<std::string> SceneBuilder::CheckedObjectName(const nlohmann::json& definition,
                                                           SceneObject* parent, std::size_t index,
                                                           const Source& source, bool levelFile) {
    const std::string slot = SlotPath(parent, index);
    const auto name = definition.find("name");
    if (name == definition.end()) {
        Fail(source, slot, "missing member 'name'");
        return std::nullopt;
    }
    if (!name->is_string()) {
        Fail(source, slot, "member 'name': " + Expected("a string", *name));
        return std::nullopt;
    }
    const std::string& text = name->get_ref<const std::string&>();
    // These names would break path lookup: '/' separates steps, and '.' and '..' are steps with
    // their own meaning.
    if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos) {
        Fail(source, slot, "object name '" + text + "' is empty, '.', '..' or has a '/'");
        return std::nullopt;
    }
    const std::string definitionPath = parent == nullptr ? text : parent->Path() + "/" + text;
    for (const auto& [member, value] : definition.items()) {
        const auto split = SplitLanguageKey(member);
        const std::string_view base = split ? split->first : std::string_view(member);
        // A language suffix is accepted on "active" and, at a level file's root, on "solution" and
        // "wrongMove". "name.fr" is unknown, because the other members demand a key without a dot.
        const bool known =
            base == "active" || (levelFile && (base == "solution" || base == "wrongMove")) ||
            (!split &&
             (base == "name" || base == "transform" || base == "components" || base == "children"));
        if (!known) {
            Fail(source, definitionPath, "unknown member '" + member + "'");
            return std::nullopt;
        }
        if (split) {
            if (Status suffix = CheckLanguageSuffix(member, split->second); !suffix) {
                Fail(source, definitionPath, suffix.error());
                return std::nullopt;
            }
        }
    }
    return text;
}

SceneObject* SceneBuilder::CreateNamedObject(const std::string& name, SceneObject* parent) {
    SceneObject* object = world_.CreateObject(name, parent);
    if (parent == nullptr) {
        roots_.push_back(object);
    }
    // Two siblings of one name make their path ambiguous: neither can be found by it.
    const auto [entry, added] = byPath_.try_emplace(object->Path(), object);
    // A third sibling of the name finds the null entry and leaves it null, so the path stays
    // ambiguous.
    if (!added) {
        entry->second = nullptr;
    }
    return object;
}

bool SceneBuilder::ReadObjectMembers(const nlohmann::json& definition, SceneObject& object,
                                     const Source& source) {
    const std::string path = object.Path();
    if (const nlohmann::json* active = MemberInLanguage(definition, "active")) {
        if (!active->is_boolean()) {
            return Fail(source, path, "member 'active': " + Expected("a boolean", *active));
        }
        // Before the children exist, so that they are made inactive in the hierarchy at once.
        object.SetActive(active->get<bool>());
    }
    if (const auto transform = definition.find("transform"); transform != definition.end()) {
        if (!transform->is_object()) {
            return Fail(source, path, "member 'transform': " + Expected("an object", *transform));
        }
        // The two null pointers mark these as transform fields, as ReadObjectField expects. They
        // point straight into the document, so language keys are not folded here as they are for
        // components.
        pending_.push_back({&object, nullptr, nullptr, &*transform, &source});
    }
    if (const auto components = definition.find("components"); components != definition.end()) {
        return AddComponents(*components, object, source);
    }
    return true;
}

// Collects a level's script lines for solutions_. Each list picks its language by itself, so a
// translated "solution" can stand beside the plain "wrongMove". An empty array still counts as
// given and the level is recorded; with neither member, nothing is.
bool SceneBuilder::ReadLevelLines(const nlohmann::json& definition, const std::string& path,
                                  const Source& source) {
    LevelSolution level{path, source.name, {}, {}};
    bool carriesLines = false;
    for (auto [member, lines] :
         {std::pair{"solution", &level.lines}, std::pair{"wrongMove", &level.wrongMove}}) {
        const nlohmann::json* found = MemberInLanguage(definition, member);
        if (found == nullptr) {
            continue;
        }
        const bool strings = found->is_array() && std::all_of(found->begin(), found->end(),
                                                              [](const nlohmann::json& line) {
                                                                  return line.is_string();
                                                              });
        if (!strings) {
            return Fail(source, path,
                        std::string("member '") + member +
                            "': expected an array of script lines (strings)");
        }
        *lines = found->get<std::vector<std::string>>();
        carriesLines = true;
    }
    if (carriesLines) {
        solutions_.push_back(std::move(level));
    }
    return true;
}

bool SceneBuilder::BuildChildren(const nlohmann::json& definition, SceneObject& object,
                                 const Source& source) {
    const auto children = definition.find("children");
    if (children == definition.end()) {
        return true;
    }
    if (!children->is_array()) {
        return Fail(source, object.Path(), "member 'children': " + Expected("an array", *children));
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
        if (!BuildEntry((*children)[i], &object, i, source)) {
            return false;
        }
    }
    return true;
}

// Creates each component straight away, in list order, and leaves its fields for the second pass.
// A component without "fields" queues nothing. A failure at one entry leaves the earlier
// components on the object.
bool SceneBuilder::AddComponents(const nlohmann::json& list, SceneObject& object,
                                 const Source& source) {
    const std::string path = object.Path();
    if (!list.is_array()) {
        return Fail(source, path, "member 'components': " + Expected("an array", list));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = "component " + std::to_string(i) + ": ";
        if (!entry.is_object()) {
            return Fail(source, path, where + Expected("an object", entry));
        }
        if (std::string unknown = UnknownMember(entry, {"type", "fields"}); !unknown.empty()) {
            return Fail(source, path, where + "unknown member '" + unknown + "'");
        }
        const auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            return Fail(
                source, path,
                where + "member 'type': " +
                    Expected("a type name", type == entry.end() ? nlohmann::json() : *type));
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const ComponentTypeInfo* info = ComponentRegistry::Instance().Find(typeName);
        if (info == nullptr) {
            return Fail(source, path, "unknown component type '" + typeName + "'");
        }
        Component* component = info->create(object);
        if (const auto fields = entry.find("fields"); fields != entry.end()) {
            if (!fields->is_object()) {
                return Fail(source, path,
                            "component '" + typeName +
                                "': member 'fields': " + Expected("an object", *fields));
            }
            // This comes before the fold below, which would merge "text.fr" into "text" and hide
            // that the key was given. Only the top-level field names are checked.
            for (const auto& [key, value] : fields->items()) {
                const auto split = SplitLanguageKey(key);
                if (split && info->fields.IsCatalogueText(split->first)) {
                    return Fail(source, path,
                                "component '" + typeName + "': field '" + key + "': '" +
                                    std::string(split->first) +
                                    "' takes no language key; it is translated through the "
                                    "catalogues (assets/locale)");
                }
            }
            Result<nlohmann::json> resolved = ResolveLanguageKeys(*fields, language_);
            if (!resolved) {
                return Fail(source, path, "component '" + typeName + "': " + resolved.error());
            }
            // The folded copy is stored in resolvedFields_ because the pending entry keeps a
            // pointer to it; that container must not move its elements as it grows.
            pending_.push_back({&object, component, info,
                                &resolvedFields_.emplace_back(std::move(*resolved)), &source});
        }
    }
    return true;
}

bool SceneBuilder::ReadFields(const PendingFields& pending) {
    const HolderContext context(*this, *pending.object, pending.source->context);
    for (const auto& [key, value] : pending.fields->items()) {
        const std::optional<Status> read =
            ReadObjectField(*pending.object, pending.component, pending.type, key, value, context);
        if (!read) {
            return Fail(*pending.source, pending.object->Path(),
                        FieldOwner(pending.type) + "unknown field '" + key + "'");
        }
        if (!read->ok()) {
            return Fail(*pending.source, pending.object->Path(),
                        FieldOwner(pending.type) + "field '" + key + "': " + read->error());
        }
        // Taking the notes after every field ties each list to one key. A field holding an array
        // may have resolved several objects; one that resolved none is not recorded, since it has
        // no reference to renew after a rebuild.
        if (std::vector<SceneObject*> objects = context.TakeResolved(); !objects.empty()) {
            uses_.push_back({&pending, key, std::move(objects)});
        }
    }
    return true;
}

// Finds a single object or says why it cannot. An absolute path is looked up among the objects
// this builder made and then in the world; a relative one is walked step by step from the holder
// through the live hierarchy. From Canvas/Panel, "../Next" goes up to Canvas and then to its child
// Next.
Result<SceneObject*> SceneBuilder::Resolve(std::string_view path, SceneObject& holder) const {
    if (!IsRelative(path)) {
        const auto found = byPath_.find(std::string(path));
        if (found != byPath_.end()) {
            // An ambiguous path fails here instead of going on to the world lookup, which could
            // settle on one of the duplicates.
            if (found->second == nullptr) {
                return Failure("path '" + std::string(path) + "' names more than one object");
            }
            return found->second;
        }
        // Objects kept from an earlier scene are reachable too.
        if (SceneObject* existing = world_.Find(path)) {
            return existing;
        }
        return Failure("no object at path '" + std::string(path) + "'");
    }
    SceneObject* current = &holder;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view step = rest.substr(0, slash);
        // A trailing slash leaves nothing after it, so "./a/" ends at the same object as "./a".
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (step == ".") {
            continue;
        }
        if (step == "..") {
            Transform* parent = current->GetTransform().Parent();
            // A root object has no parent, so ".." cannot lead from one root to another; that
            // takes an absolute path.
            if (parent == nullptr) {
                return Failure("path '" + std::string(path) + "' from '" + holder.Path() +
                               "' goes above the scene root");
            }
            current = &parent->Object();
            continue;
        }
        SceneObject* next = nullptr;
        // The scan goes on after a match, because a second child of that name makes the step
        // ambiguous.
        for (const Transform* child : current->GetTransform().Children()) {
            if (child->Object().Name() != step) {
                continue;
            }
            if (next != nullptr) {
                return Failure("path '" + std::string(path) + "' from '" + holder.Path() +
                               "' names more than one object");
            }
            next = &child->Object();
        }
        if (next == nullptr) {
            return Failure("no object at path '" + std::string(path) + "' from '" + holder.Path() +
                           "'");
        }
        current = next;
    }
    return current;
}

}  // namespace engine::scene_detail
