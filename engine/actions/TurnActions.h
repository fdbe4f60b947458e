#pragma once
// Rotation (degrees, clockwise) and scale over time.
#include "engine/scene/Action.h"

namespace reef {

// Turns the short way round from the node's rotation at the start and ends exactly at
// `degrees`.
class RotateTo : public IntervalAction {
 public:
  static RotateTo* create(float seconds, float degrees);
  bool init(float seconds, float degrees);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 public:
  RotateTo() = default;

 private:
  float to_ = 0.0f;
  float start_ = 0.0f;
  float turn_ = 0.0f;
};

class RotateBy : public IntervalAction {
 public:
  static RotateBy* create(float seconds, float degrees);
  bool init(float seconds, float degrees);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 public:
  RotateBy() = default;

 private:
  float turn_ = 0.0f;
  float start_ = 0.0f;
};

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(float seconds, float scale);
  static ScaleTo* create(float seconds, float scaleX, float scaleY);
  bool init(float seconds, float scaleX, float scaleY);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 public:
  ScaleTo() = default;

 private:
  float toX_ = 1.0f, toY_ = 1.0f;
  float startX_ = 1.0f, startY_ = 1.0f;
};

// Multiplies the scale the node has at the start.
class ScaleBy : public IntervalAction {
 public:
  static ScaleBy* create(float seconds, float factor);
  static ScaleBy* create(float seconds, float factorX, float factorY);
  bool init(float seconds, float factorX, float factorY);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  // Divides back; nullptr for a zero factor, which cannot be undone.
  Action* reverse() const override;

 public:
  ScaleBy() = default;

 private:
  float factorX_ = 1.0f, factorY_ = 1.0f;
  float startX_ = 1.0f, startY_ = 1.0f;
};

}  // namespace reef
