#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"

namespace engine {

struct ComponentTypeInfo;

/// The documents of one scene load's level files, by canonical file path; shared by every
/// level that load built, so that a rebuild reads what the load read.
using SceneDocuments = std::map<std::string, nlohmann::json>;

/// A field outside a level that names an object inside it, kept so that the field can be read
/// again when the level is rebuilt.
struct InboundField {
    Handle<SceneObject> holder;
    /// Empty for the holder's transform.
    Handle<Component> component;
    const ComponentTypeInfo* type = nullptr;
    std::string key;
    nlohmann::json value;
    /// The scene file that gave the field, as errors name it.
    std::string sourceName;
};

/// Added by the scene loader to the root object of every included level file: what it needs to
/// build the object again as the file describes it. Not placed by scene files.
class SceneSource : public Component {
    ENGINE_COMPONENT("SceneSource")
  public:
    SceneSource(std::shared_ptr<SceneDocuments> documents, std::string documentKey,
                std::filesystem::path file, std::string name, std::string context)
        : documents_(std::move(documents)),
          documentKey_(std::move(documentKey)),
          file_(std::move(file)),
          name_(std::move(name)),
          context_(std::move(context)) {}

    const std::shared_ptr<SceneDocuments>& Documents() const { return documents_; }
    /// The level file's document.
    const nlohmann::json& Document() const { return documents_->at(documentKey_); }
    const std::string& DocumentKey() const { return documentKey_; }
    const std::filesystem::path& File() const { return file_; }
    /// The level file as errors name it.
    const std::string& Name() const { return name_; }
    /// The level file's path relative to the scenes folder, the catalogue context of its texts.
    const std::string& Context() const { return context_; }

    /// True once the object has been active since it was built.
    bool Used() const { return used_; }

    std::vector<InboundField>& Inbound() { return inbound_; }
    const std::vector<InboundField>& Inbound() const { return inbound_; }

  protected:
    void OnEnable() override { used_ = true; }

  private:
    std::shared_ptr<SceneDocuments> documents_;
    std::string documentKey_;
    std::filesystem::path file_;
    std::string name_;
    std::string context_;
    std::vector<InboundField> inbound_;
    bool used_ = false;
};

}  // namespace engine
