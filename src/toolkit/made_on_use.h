// A part made at its first use, or when its owner finds a quiet moment: a start
// makes only what it must show at once. Reaching through it makes the part;
// IfMade() asks without making it.
#pragma once
#include <functional>
#include <memory>

namespace tk {

template <class T>
class TMadeOnUse {
public:
    explicit TMadeOnUse(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }
    T* get() { return &Get(); }
    T* IfMade() const { return made_.get(); }

private:
    T& Get() {
        if (!made_) made_ = make_();
        return *made_;
    }
    std::function<std::unique_ptr<T>()> make_;
    std::unique_ptr<T> made_;
};

} // namespace velmora::tk
