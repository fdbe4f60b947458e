#pragma once
// A picture stretched to any size by its centre: the corners keep their size, the edges
// stretch along one axis and the centre along both. The game mostly uses a 1x1 centre at
// the picture's middle, which keeps the whole border crisp.
#include <string>
#include <vector>

#include "engine/render/Frame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace reef {

class NineSlice : public Node {
 public:
  // One of the nine pieces: where it goes (node space, y up) and what it shows (texture
  // pixels, top-left origin).
  struct Patch {
    Rect dest;
    Rect source;
  };

  // The whole picture with a 1x1 centre at its middle. nullptr, logged, if missing.
  static NineSlice* create(const std::string& name);
  // `centre` relative to the source rectangle's top left, in pixels.
  static NineSlice* create(const std::string& name, const Rect& centre);
  // `source` may be larger than the texture (the game stretches a tiny transparent picture
  // over a bigger frame): only its part on the texture is drawn, sliced at the centre.
  static NineSlice* create(const std::string& name, const Rect& source, const Rect& centre);
  static NineSlice* createWithFrameName(const std::string& frameName);
  static NineSlice* createWithFrame(Frame* frame, const Rect& centre);
  static NineSlice* createWithTexture(Texture* texture, const Rect& source, const Rect& centre,
                                      const std::string& picture);
  // The 1x1 rectangle at the middle of a picture of `size`.
  static Rect middleCentre(const Size& size);

  bool initWithTexture(Texture* texture, const Rect& source, const Rect& centre, const std::string& picture);

  // The drawn size; the same as setContentSize.
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }
  // The source rectangle's size (the picture's own size).
  Size getOriginalSize() const { return source_.size; }
  // A centre past the part of the source that lies on the texture moves inside it (to the
  // same fraction of the way across), so the stretched middle always shows real texels.
  void setCentre(const Rect& centre);
  // The centre in use, relative to the top left of the source's part on the texture.
  const Rect& getCentre() const { return centre_; }
  Texture* getTexture() const { return texture_.get(); }
  const std::string& getPictureName() const { return picture_; }

  // The non-empty pieces at the current size, row by row from the top. Borders that do not
  // fit shrink in proportion.
  std::vector<Patch> patches() const;

  void draw(Renderer& renderer, const Transform& world, float alpha) override;
  void describe(NodeInfo& info) const override;

 public:
  NineSlice();

 private:
  Handle<Texture> texture_;
  Rect source_;
  // The part of source_ on the texture: what is sliced and sampled.
  Rect sample_;
  Rect centre_;
  std::string picture_;
};

}  // namespace reef
