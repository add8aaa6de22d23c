/*
 * Checks that eases and loop types can be read from scene fields by the same names the tween
 * tables use, and that an unknown name fails.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bimbop/engine/tween/easing.h"
#include "bimbop/engine/tween/tween.h"
#include "engine/scene/field_codecs.h"
#include "engine/tween/tween_names.h"

namespace engine::testing {
namespace {

// Reading an enum needs no object lookup, but the codec's interface asks for a context, so this
// one refuses every lookup.
class NoObjects : public FieldContext {
  public:
    Result<SceneObject*> Resolve(std::string_view) const override {
        return Failure("no objects here");
    }
};

TEST(TweenNamesTest, SceneFilesNameEasesAndLoopTypesAsTheTablesDo) {
    // Comes first because the codecs below rely on the registered names.
    RegisterTweenEnumNames();
    NoObjects context;
    Ease ease = Ease::Linear;
    EXPECT_TRUE(FieldCodec<Ease>::Read("easeInOutBounce", context, ease).ok());
    EXPECT_EQ(ease, Ease::InOutBounce);
    EXPECT_TRUE(FieldCodec<Ease>::Read("spring", context, ease).ok());
    EXPECT_EQ(ease, Ease::Spring);
    EXPECT_FALSE(FieldCodec<Ease>::Read("easeOutWobble", context, ease).ok());
    LoopType loop = LoopType::None;
    EXPECT_TRUE(FieldCodec<LoopType>::Read("pingPong", context, loop).ok());
    EXPECT_EQ(loop, LoopType::PingPong);
}

}  // namespace
}  // namespace engine::testing
