// Seams: a small interface whose Win32 implementation a test replaces with a double for the
// lifetime of a ScopedSeam. Products only ever use the Win32 side; a product binary never
// contains a double.
//
//   class MessageBoxSeam { ... };                                   // the interface
//   template <> MessageBoxSeam& SystemSeam<MessageBoxSeam>();        // its Win32 side (.cpp)
//   CurrentSeam<MessageBoxSeam>().Show(...);                         // what callers reach
//   test: RecordingMessageBox box; ScopedSeam<MessageBoxSeam> use(box);
#pragma once

#include <atomic>

namespace zev {

// The Win32 implementation of seam I; each seam's source defines its specialisation.
template <class I>
I& SystemSeam();

template <class I>
std::atomic<I*>& SeamSlot() {
    static std::atomic<I*> slot{nullptr};
    return slot;
}

// The installed double, or the Win32 implementation.
template <class I>
I& CurrentSeam() {
    I* installed = SeamSlot<I>().load();
    return installed != nullptr ? *installed : SystemSeam<I>();
}

// Installs a double for its lifetime; the previous one comes back afterwards. The double must
// outlive the object.
template <class I>
class ScopedSeam {
public:
    explicit ScopedSeam(I& replacement) : m_previous(SeamSlot<I>().exchange(&replacement)) {}
    ~ScopedSeam() { SeamSlot<I>().store(m_previous); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    I* m_previous;
};

}  // namespace zev
