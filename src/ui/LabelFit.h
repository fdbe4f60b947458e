#pragma once
// Long texts (room names, ranges, translations) on fixed-size cards: a label keeps its font
// and position and is scaled down just enough to fit the width it is given.
namespace reef {
class Node;
}

class LabelFit {
 public:
  // Scales the node uniformly so that its drawn width (content width times its x scale) is at
  // most maxWidth; a node that already fits is left alone. Returns the node's x scale after.
  static float shrinkToWidth(reef::Node* node, float maxWidth);
};
