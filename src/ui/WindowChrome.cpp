/*
 * Builds a window's frame from the back forwards: the dimming layer, the centred panel, then the
 * title and the close button. The last two are children of the panel, so their positions are
 * measured from its lower left corner and they move with it. No state is kept between calls.
 */
#include "ui/WindowChrome.h"

#include "engine/core/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/ui/PushButton.h"
#include "ui/CommonDialog.h"
#include "ui/CommonLayer.h"

reef::Node* WindowChrome::add(CommonLayer* window, const Layout& layout) {
  if (!window) return nullptr;
  const reef::Size win = reef::Engine::get().getWinSize();
  window->addChild(reef::ColorLayer::create(reef::Rgba{0, 0, 0, kDimAlpha}));

  reef::Node* panel = reef::NineSlice::create("dialog_bg.png");
  if (!panel) {
    reef::logWarn("WindowChrome", "no dialog_bg.png; the %s window has a bare panel", layout.titleKey);
    panel = reef::Node::create();
  }
  panel->setContentSize(layout.panel);
  panel->setPosition(win.width / 2, win.height / 2);
  window->addChild(panel, layout.z);

  if (reef::Label* const title =
          reef::Label::createWithBitmapFont("fonts/title.fnt", CommonDialog::text(layout.titleKey))) {
    title->setName("windowTitle");
    title->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
    title->setScale(kTitleScale);
    // The anchor is the title's top middle: on a panel 500 high with a drop of 20, its top lies at
    // 480.
    title->setPosition(layout.panel.width / 2, layout.panel.height - layout.titleDrop);
    panel->addChild(title, kTitleZ);
  }
  if (reef::PushButton* const closer = reef::PushButton::create("close_btn_normal.png", "close_btn_pressed.png", "")) {
    closer->setNineSliceEnabled(true);
    // The nine-slice button takes its picture's own size, so it is drawn unstretched.
    closer->setContentSize(closer->getNormalPictureSize());
    closer->setAnchorPoint(reef::Vec2(1.0f, 1.0f));
    closer->setPosition(layout.panel.width, layout.panel.height);
    closer->setName("close");
    closer->setClickHandler([window](reef::PushButton*) { window->close(); });
    panel->addChild(closer, layout.z);
  }
  return panel;
}
