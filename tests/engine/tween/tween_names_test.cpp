/*
 * Checks that field codecs read Ease and LoopType from the same names that tween tables accept.
 * The names are registered before the first Read, which delivers the value through its last
 * argument.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/field_codecs.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_names.h"

namespace engine::testing {
namespace {

class NoObjects : public FieldContext {
  public:
    // Reading an enum needs no object, so this context can refuse every lookup.
    SceneObject* Resolve(std::string_view, std::string& error) const override {
        error = "no objects here";
        return nullptr;
    }
};

TEST(TweenNamesTest, SceneFilesNameEasesAndLoopTypesAsTheTablesDo) {
    RegisterTweenEnumNames();
    NoObjects context;
    // Differs from the names read below, so an output left unwritten is noticed.
    Ease ease = Ease::Linear;
    EXPECT_EQ(FieldCodec<Ease>::Read("easeInOutBounce", context, ease), "");
    EXPECT_EQ(ease, Ease::InOutBounce);
    EXPECT_EQ(FieldCodec<Ease>::Read("spring", context, ease), "");
    EXPECT_EQ(ease, Ease::Spring);
    EXPECT_NE(FieldCodec<Ease>::Read("easeOutWobble", context, ease), "");
    LoopType loop = LoopType::None;
    EXPECT_EQ(FieldCodec<LoopType>::Read("pingPong", context, loop), "");
    EXPECT_EQ(loop, LoopType::PingPong);
}

}  // namespace
}  // namespace engine::testing
