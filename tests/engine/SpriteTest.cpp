/*
 * Checks how a sprite gets its size, picture name and texture coordinates from a whole file, a
 * sheet frame or a rectangle, and how a frame animation changes what it shows. The pictures are
 * written to the fixture's asset folder, and one sheet is registered in the frame cache before a
 * test begins. Drawing is judged by the vertices a recording renderer collects, not by pixels. An
 * animation is first given its target, then moved by elapsed time through step or by progress
 * through update, and the sprite is asked which frame it displays.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

using reeftest::AssetFolder;
using reeftest::RecordingRenderer;

class SpriteTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("bg.png", 40, 20, 0xffffffff);
    writeSolidPng("barrel_01.png", 12, 30, 0xffffffff);
    writeSolidPng("sheet.png", 100, 50, 0xffffffff);
    // One frame, net_01.png, at (10, 5) and 50x25 large in a 100x50 sheet. The tests below rely on
    // these numbers: it spans 0.1 to 0.6 of the sheet on both axes.
    writeText("sheet.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
              "<key>net_01.png</key><dict><key>x</key><integer>10</integer><key>y</key><integer>5</integer>"
              "<key>width</key><integer>50</integer><key>height</key><integer>25</integer></dict>"
              "</dict><key>meta</key><dict><key>texture</key><string>sheet.png</string></dict></dict></plist>");
    // A fatal failure here keeps the test body from running, so the tests can count on the frame
    // being registered.
    ASSERT_TRUE(reef::FrameCache::get().addSheet("sheet.plist", "sheet.png"));
  }
};

// Both ways of creation take the size from their source, and describe names the file or the frame,
// not the sheet behind the frame. A name that can't be found gives null, not an empty sprite.
TEST_F(SpriteTest, ContentSizeAndPictureFollowTheSource) {
  reef::Sprite* const fromFile = reef::Sprite::createWithFile("bg.png");
  reef::Sprite* const fromFrame = reef::Sprite::createWithFrameName("net_01.png");
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromFrame, nullptr);
  EXPECT_EQ(fromFile->getContentSize(), reef::Size(40, 20));
  EXPECT_EQ(fromFrame->getContentSize(), reef::Size(50, 25));
  EXPECT_EQ(fromFile->getAnchorPoint(), reef::Vec2(0.5f, 0.5f));
  reef::NodeInfo fileInfo, frameInfo;
  fromFile->describe(fileInfo);
  fromFrame->describe(frameInfo);
  EXPECT_EQ(fileInfo.picture, "bg.png");
  EXPECT_EQ(frameInfo.picture, "net_01.png");
  EXPECT_EQ(reef::Sprite::createWithFile("nope.png"), nullptr);
  EXPECT_EQ(reef::Sprite::createWithFrameName("nope_01.png"), nullptr);
}

TEST_F(SpriteTest, TextureSwapThenFullRectTakesTheNewSize) {
  // The cannon's barrel: a new picture, then a rectangle over the whole of it.
  reef::Sprite* const barrel = reef::Sprite::createWithFile("bg.png");
  ASSERT_NE(barrel, nullptr);
  reef::Texture* const next = reef::TextureCache::get().load("barrel_01.png");
  ASSERT_NE(next, nullptr);
  // Only the texture changes here. The old 40x20 rectangle stays until setTextureRect gives a new
  // one, so a caller that wants the new picture's size needs both calls.
  barrel->setTexture(next);
  EXPECT_EQ(barrel->getContentSize(), reef::Size(40, 20)) << "a swap alone keeps the rectangle";
  barrel->setTextureRect(reef::Rect(0, 0, 12, 30));
  EXPECT_EQ(barrel->getContentSize(), reef::Size(12, 30));
  EXPECT_EQ(barrel->getTexture(), next);
  reef::NodeInfo info;
  barrel->describe(info);
  EXPECT_EQ(info.picture, "barrel_01.png");
}

TEST_F(SpriteTest, DrawsItsRectangleWithTintOpacityAndBlend) {
  reef::Sprite* const s = reef::Sprite::createWithFrameName("net_01.png");
  ASSERT_NE(s, nullptr);
  s->setPosition(100, 200);
  s->setColor(reef::Rgb{255, 128, 0});
  s->setOpacity(128);
  s->setBlendMode(reef::BlendMode::Additive);
  RecordingRenderer r;
  s->visit(r, reef::Transform(), 1.0f);
  ASSERT_EQ(r.calls.size(), 1u);
  const auto& call = r.calls[0];
  EXPECT_EQ(call.texture, s->getTexture());
  EXPECT_EQ(call.mode, reef::BlendMode::Additive);
  // Two separate triangles, three vertices each, with no corner shared through an index.
  ASSERT_EQ(call.vertices.size(), 6u);
  // Each minimum starts high and each maximum low, so the first vertex replaces them. The pass
  // leaves the box the quad covers, in whatever order its corners come.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minU = 1, maxU = 0, minV = 1, maxV = 0;
  for (const reef::Vertex& v : call.vertices) {
    minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
    minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
    minU = std::min(minU, v.uv.x), maxU = std::max(maxU, v.uv.x);
    minV = std::min(minV, v.uv.y), maxV = std::max(maxV, v.uv.y);
    // The tint reaches the vertex as it was set: green stays 128 and is not multiplied by the
    // opacity, which travels in alpha alone.
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.g, 128);
    EXPECT_EQ(v.color.b, 0);
    EXPECT_EQ(v.color.a, 128);
  }
  // Centred on its position; the frame is (10, 5, 50, 25) of a 100x50 sheet.
  EXPECT_FLOAT_EQ(minX, 75);
  // Half the frame's size to each side: 100 - 25 to 100 + 25 across, and 200 - 12.5 to 200 + 12.5
  // up.
  EXPECT_FLOAT_EQ(maxX, 125);
  EXPECT_FLOAT_EQ(minY, 187.5f);
  EXPECT_FLOAT_EQ(maxY, 212.5f);
  // Pixels over sheet size: 10 / 100 and (10 + 50) / 100 across, 5 / 50 and (5 + 25) / 50 down.
  EXPECT_FLOAT_EQ(minU, 0.1f);
  EXPECT_FLOAT_EQ(maxU, 0.6f);
  EXPECT_FLOAT_EQ(minV, 0.1f);
  EXPECT_FLOAT_EQ(maxV, 0.6f);
}

// Node heights grow upwards and picture rows downwards, so the node's top, 1.0, must map to the
// smaller v. Flipping in x swaps the sides: the left edge then shows the frame's right one, at u =
// 0.6.
TEST_F(SpriteTest, TopOfTheNodeShowsTheTopOfThePicture) {
  reef::Sprite* const s = reef::Sprite::createWithFrameName("net_01.png");
  ASSERT_NE(s, nullptr);
  const reef::Vec2 top = s->uvAt(0.0f, 1.0f);
  const reef::Vec2 bottom = s->uvAt(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(top.y, 0.1f);
  EXPECT_FLOAT_EQ(bottom.y, 0.6f);
  s->setFlippedX(true);
  EXPECT_FLOAT_EQ(s->uvAt(0.0f, 0.0f).x, 0.6f);
}

TEST_F(SpriteTest, InvisibleOrTransparentSpritesDrawNothing) {
  reef::Sprite* const s = reef::Sprite::createWithFile("bg.png");
  ASSERT_NE(s, nullptr);
  RecordingRenderer r;
  s->setOpacity(0);
  s->visit(r, reef::Transform(), 1.0f);
  // Full opacity again, so that only the visibility flag can hold back the second draw.
  s->setOpacity(255);
  s->setVisible(false);
  s->visit(r, reef::Transform(), 1.0f);
  EXPECT_TRUE(r.calls.empty());
  // A sprite without a texture can be visited like the others and draws nothing.
  reef::Sprite* const empty = reef::Sprite::create();
  empty->visit(r, reef::Transform(), 1.0f);
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(SpriteTest, FrameAnimationShowsEachFrameForItsTime) {
  reef::Texture* const sheet = reef::TextureCache::get().load("sheet.png");
  ASSERT_NE(sheet, nullptr);
  std::vector<reef::Frame*> frames;
  // The heights 10, 11 and 12 tell the frames apart, so the size check shows that the sprite takes
  // over each frame's own rectangle.
  for (int k = 0; k < 3; ++k)
    frames.push_back(reef::Frame::create(sheet, reef::Rect(float(10 * k), 0, 10, 10 + float(k))));
  reef::Sprite* const fish = reef::Sprite::createWithFrame(frames[0]);
  ASSERT_NE(fish, nullptr);
  reef::Handle<reef::FrameAnimation> swim(reef::FrameAnimation::create(frames, {0.1f, 0.2f, 0.1f}));
  ASSERT_TRUE(swim);
  EXPECT_FLOAT_EQ(swim->getDuration(), 0.4f);
  struct Step {
    float dt;
    int frame;
  };
  // The steps add up to 0, 0.05, 0.15, 0.29, 0.31 and 0.51 seconds. The frames end at 0.1, 0.3 and
  // 0.4, and the last one stays on once the time is used up.
  const Step steps[] = {{0.0f, 0}, {0.05f, 0}, {0.1f, 1}, {0.14f, 1}, {0.02f, 2}, {0.2f, 2}};
  swim->startWithTarget(fish);
  for (const Step& s : steps) {
    swim->step(s.dt);
    EXPECT_TRUE(fish->isFrameDisplayed(frames[static_cast<std::size_t>(s.frame)])) << "after " << swim->getElapsed();
    EXPECT_EQ(fish->getContentSize().height, 10.0f + float(s.frame)) << "the frame's own size";
  }
  EXPECT_TRUE(swim->isDone());
  // A clone starts again from the first frame with the same times.
  reef::Handle<reef::Action> again(swim->clone());
  again->startWithTarget(fish);
  again->step(0.0f);
  EXPECT_TRUE(fish->isFrameDisplayed(frames[0]));
  // 0.15 falls between 0.1 and 0.3, the second frame's time. The sprite is left on that frame for
  // the checks after stop.
  again->step(0.15f);
  EXPECT_TRUE(fish->isFrameDisplayed(frames[1]));

  // Stopped, it leaves its old sprite alone; started on another one, it shows only that one.
  again->stop();
  // With a target still set, full progress would show the last frame. The sprite staying on the
  // second one proves that stop let go of it.
  again->update(1.0f);
  EXPECT_TRUE(fish->isFrameDisplayed(frames[1]));
  reef::Sprite* const other = reef::Sprite::createWithFrame(frames[0]);
  ASSERT_NE(other, nullptr);
  again->startWithTarget(other);
  again->step(0.0f);
  // Counted from the new start, 0.35 is past 0.3 and shows the third frame on the new sprite only.
  again->step(0.35f);
  EXPECT_TRUE(other->isFrameDisplayed(frames[2]));
  EXPECT_TRUE(fish->isFrameDisplayed(frames[1]));
}

TEST_F(SpriteTest, FrameAnimationFollowsProgressBackAndForth) {
  // Eased progress overshoots and comes back: the frame shown always matches t itself.
  reef::Texture* const sheet = reef::TextureCache::get().load("sheet.png");
  ASSERT_NE(sheet, nullptr);
  std::vector<reef::Frame*> frames;
  for (int k = 0; k < 4; ++k) frames.push_back(reef::Frame::create(sheet, reef::Rect(float(10 * k), 0, 10, 10)));
  // Ends at 0.25, 0.25 (a frame with no time), 0.75 and 1.
  reef::Handle<reef::FrameAnimation> spin(reef::FrameAnimation::create(frames, {0.1f, 0.0f, 0.2f, 0.1f}));
  ASSERT_TRUE(spin);
  // Starts on the last frame, so that the first update has to change something to show frame 0.
  reef::Sprite* const coin = reef::Sprite::createWithFrame(frames[3]);
  ASSERT_NE(coin, nullptr);
  struct Step {
    float t;
    int frame;
  };
  // A frame's end already belongs to the next one that has time: 0.25 skips the empty frame 1 and
  // gives 2. The values go up and down because the index must depend on t alone, not on the frame
  // shown before. Outside 0 to 1 the first or last frame holds.
  const Step steps[] = {{0.1f, 0},  {0.3f, 2},  {0.2f, 0},   {0.25f, 2}, {0.8f, 3}, {1.2f, 3},
                        {0.74f, 2}, {-0.1f, 0}, {0.999f, 3}, {0.5f, 2},  {0.0f, 0}};
  spin->startWithTarget(coin);
  for (const Step& s : steps) {
    spin->update(s.t);
    EXPECT_TRUE(coin->isFrameDisplayed(frames[static_cast<std::size_t>(s.frame)])) << "at t = " << s.t;
    EXPECT_EQ(spin->frameIndexAt(s.t), s.frame) << "at t = " << s.t;
  }
}

// The target may be any node. The action still runs its full time and reports done, so a sequence
// waiting on it would not hang, but the node keeps its 3x4 size and doesn't take the frame's
// 10x20.
TEST_F(SpriteTest, FrameAnimationOnANodeThatIsNotASpriteChangesNothing) {
  reef::Texture* const sheet = reef::TextureCache::get().load("sheet.png");
  ASSERT_NE(sheet, nullptr);
  reef::Frame* const frame = reef::Frame::create(sheet, reef::Rect(0, 0, 10, 20));
  reef::Handle<reef::FrameAnimation> swim(reef::FrameAnimation::create({frame}, 0.1f));
  ASSERT_TRUE(swim);
  reef::Node* const plain = reef::Node::create();
  plain->setContentSize({3, 4});
  swim->startWithTarget(plain);
  swim->step(0.0f);
  swim->step(0.2f);
  EXPECT_TRUE(swim->isDone());
  EXPECT_EQ(plain->getContentSize(), reef::Size(3, 4));
}

TEST_F(SpriteTest, FrameAnimationRefusesEmptyLists) {
  EXPECT_EQ(reef::FrameAnimation::create({}, 0.1f), nullptr);
  EXPECT_EQ(reef::FrameAnimation::create({nullptr, nullptr}, 0.1f), nullptr);
  reef::Frame* const one = reef::FrameCache::get().frame("net_01.png");
  // The vector is spelled out because a bare {0.1f} would prefer the overload that takes a single
  // float, and the mismatch of two frames with one time would not be tested.
  EXPECT_EQ(reef::FrameAnimation::create({one, one}, std::vector<float>{0.1f}), nullptr)
      << "times and frames must pair up";
}

}  // namespace
