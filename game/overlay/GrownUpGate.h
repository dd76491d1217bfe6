// The grown-ups' gate: a question in words laid over everything before the
// game does something that leaves it or speaks to a grown-up (the host's
// more-games and rate pages, sending the picture, starting afresh).
//
// The gate asks for four numbers written as words ("seven, two, nine,
// four") to be tapped on a keypad in that order. A grown-up reads and taps
// them at once; a child who cannot read yet taps at random and gets through
// about once in 10,000 questions. A wrong answer brings a new question and
// leaves the gate open; the close button takes the gate away. Only a right
// answer runs what was asked for, once, after the gate has gone.
//
// It claims every touch while open (its own listener at a fixed priority
// ahead of every dialog). It sits on the effect layer, so a screen change,
// which empties that layer, closes it unanswered. One gate at a time: an
// ask while one is open is dropped.
//
// Files: "gate/gate.csb" centred at the small scale over "common/hui.png".
// Its labels hold the texts, so a translation changes that file only:
// "title", "ask", "question" (written by the gate) and the hidden "words",
// the words for 0..9 separated by "|". Keys "key0".."key9", the answer's
// places "dot1".."dot4" and "close".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/RuvoBaseView.h"

class GrownUpGate : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(GrownUpGate)

  static constexpr int kTouchPriority = -4;
  static constexpr int kDigits = 4;

  GrownUpGate();

  // Opens the gate over the game; `onPass` runs once if it is answered.
  // Returns the gate, or null when one is already open or the gate cannot
  // be shown (then nothing runs: leaving the game unguarded is not a
  // fallback).
  static GrownUpGate* ask(std::function<void()> onPass);
  // The gate that is open, or null.
  static GrownUpGate* current();

  // What the gates of this process have seen (the random-tap measurement
  // and the monkey's summary read it).
  struct Counts {
    long long asked = 0;   // questions shown
    long long passed = 0;  // answered right
    long long failed = 0;  // answered wrong
    long long closed = 0;  // closed unanswered
  };
  static const Counts& counts();
  static void resetCounts();

  void onRun() override;
  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // The numbers to tap, in order, and the key of a number (null when the
  // scene file lacks it): tests and the script player answer through them.
  const std::vector<int>& question() const { return question_; }
  engine::Node* key(int digit) const;
  engine::Node* closeButton() const;
  // The words the question is written with (the content's, or the digits
  // themselves when the content has no usable list).
  const std::vector<std::string>& words() const { return words_; }

private:
  void newQuestion();
  void onKey(int digit);
  void showEntered();
  void close();

  std::function<void()> onPass_;
  std::vector<int> question_;
  std::vector<int> entered_;
  std::vector<std::string> words_;
};
