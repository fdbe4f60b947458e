#pragma once
// Long texts (room names, ranges, translations, balances) on fixed-size frames: a label keeps
// its font and position and is scaled down just enough to fit the width it is given.
#include <vector>

namespace reef {
class Node;
}

class LabelFit {
 public:
  // Scales the node uniformly so that its drawn width (content width times its x scale) is at
  // most maxWidth; a node that already fits is left alone. Returns the node's x scale after.
  static float shrinkToWidth(reef::Node* node, float maxWidth);
  // Sets the node's scale to `preferred`, or less where its width would pass maxWidth: for a
  // text that changes (a balance), so that a shorter text grows back. Returns the scale.
  static float fitWidth(reef::Node* node, float maxWidth, float preferred);
  // One size for a row of cards: every node gets the smallest scale that fits all of them
  // (each within maxWidth, from `preferred` down). Null entries are skipped.
  static float fitRow(const std::vector<reef::Node*>& nodes, float maxWidth, float preferred);
};
