// Composites and decorators: the control flow of behaviour trees.
#include <algorithm>

#include "packages/behavior/Node.h"
#include "packages/behavior/NodeRegistry.h"

namespace behavior {
using namespace eng;
namespace {

// Runs children in order while each one ends with `Next`; the first child that does not decides
// the result, and when all do the composite ends with `Next`. A reactive composite checks its
// earlier children again on every tick, so it switches back as soon as one of them changes.
template <Status Next>
class OrderedComposite : public Node {
 public:
  Shape shape() const override { return Shape::Composite; }
  void Load(Params& p) override { reactive_ = p.Bool("reactive", false); }
  void OnStart(Context&) override { index_ = 0; }
  Status OnUpdate(Context& c) override {
    size_t n = children.size();
    for (size_t i = reactive_ ? 0 : index_; i < n; ++i) {
      Status s = children[i]->Tick(c);
      if (s == Next) continue;
      if (index_ > i) children[index_]->Abort(c);
      index_ = i;
      return s;
    }
    return Next;
  }
  void OnAbort(Context&) override { index_ = 0; }

 private:
  bool reactive_ = false;
  size_t index_ = 0;
};

// Runs children in order while they succeed.
using Sequence = OrderedComposite<Status::Success>;
// Tries children in order until one succeeds (earlier children have priority).
using Selector = OrderedComposite<Status::Failure>;

// Runs every child on each tick. By default it fails as soon as one child fails and succeeds
// when all have succeeded; with "succeedOn": "one" it succeeds with the first success and
// fails only when every child has failed.
class Parallel : public Node {
 public:
  Shape shape() const override { return Shape::Composite; }
  void Load(Params& p) override {
    std::string on = p.String("succeedOn", "all");
    if (on != "all" && on != "one") p.Fail("succeedOn", "expected \"all\" or \"one\", got \"" + on + "\"");
    succeedOnOne_ = on == "one";
  }
  void OnStart(Context&) override { done_.assign(children.size(), false); }
  Status OnUpdate(Context& c) override {
    bool allDone = true;
    for (size_t i = 0; i < children.size(); ++i) {
      if (done_[i]) continue;
      Status s = children[i]->Tick(c);
      if (s == Status::Running) {
        allDone = false;
        continue;
      }
      done_[i] = true;
      bool decides = succeedOnOne_ ? s == Status::Success : s == Status::Failure;
      if (decides) {
        for (auto& child : children) child->Abort(c);
        return s;
      }
    }
    if (!allDone) return Status::Running;
    return succeedOnOne_ ? Status::Failure : Status::Success;
  }

 private:
  bool succeedOnOne_ = false;
  std::vector<bool> done_;
};

// Turns its child's success into failure and back; running stays running.
class Inverter : public Node {
 public:
  Shape shape() const override { return Shape::Decorator; }
  Status OnUpdate(Context& c) override {
    Status s = children[0]->Tick(c);
    if (s == Status::Running) return s;
    return s == Status::Success ? Status::Failure : Status::Success;
  }
};

// Succeeds whatever its child did, once the child is done.
class AlwaysSucceed : public Node {
 public:
  Shape shape() const override { return Shape::Decorator; }
  Status OnUpdate(Context& c) override {
    return children[0]->Tick(c) == Status::Running ? Status::Running : Status::Success;
  }
};

// Runs its child again each time it finishes: "count" times (0: for ever), stopping early with
// failure when the child fails and "untilFailure" is not set; with "untilFailure" it repeats
// until the child fails and then succeeds. At most one run of the child ends per tick.
class Repeat : public Node {
 public:
  Shape shape() const override { return Shape::Decorator; }
  void Load(Params& p) override {
    count_ = p.Int("count", 0);
    if (count_ < 0) p.Fail("count", "must not be negative");
    untilFailure_ = p.Bool("untilFailure", false);
  }
  void OnStart(Context&) override { done_ = 0; }
  Status OnUpdate(Context& c) override {
    Status s = children[0]->Tick(c);
    if (s == Status::Running) return s;
    if (s == Status::Failure) return untilFailure_ ? Status::Success : Status::Failure;
    ++done_;
    return count_ > 0 && done_ >= count_ ? Status::Success : Status::Running;
  }

 private:
  int count_ = 0, done_ = 0;
  bool untilFailure_ = false;
};

}  // namespace

BT_REGISTER_NODE(Sequence, "Sequence");
BT_REGISTER_NODE(Selector, "Selector");
BT_REGISTER_NODE(Parallel, "Parallel");
BT_REGISTER_NODE(Inverter, "Inverter");
BT_REGISTER_NODE(AlwaysSucceed, "AlwaysSucceed");
BT_REGISTER_NODE(Repeat, "Repeat");

}  // namespace behavior
