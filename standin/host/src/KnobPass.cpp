/*
 * Implements the knob closure the host hands to a plug-in's knobs(), in one of two modes. A Make
 * pass records each declared knob as a host-owned Knob, copying its names, choices, text and
 * starting int value. It keeps those knobs so a caller can change int values with set. A Store
 * pass is built over an earlier Make pass and matches calls by their order, so the n-th
 * declaration writes the n-th made knob's host value back into the plug-in's int. Declarations,
 * mismatches and flag requests are logged through recordEvent.
 */
#include "hostemu/KnobPass.h"

#include "hostemu/HostState.h"

#include <stdexcept>

namespace hostemu
{

namespace
{

std::optional<std::string> copyOf(char const* text)
{
    // A null pointer yields no value rather than an empty string, so a missing name stays distinct
    // from an empty one.
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace

// made is consulted only in Store mode; m_calls counts declarations so store can index into it.
KnobPass::KnobPass(Mode mode, KnobPass const* made) : m_mode(mode), m_made(made), m_calls(0), m_last(nullptr)
{
}

KnobPass::~KnobPass() = default;

KnobPass::Mode KnobPass::mode() const
{
    return m_mode;
}

std::vector<DD::Image::Knob> KnobPass::knobs() const
{
    // Returns copies, so callers cannot change the pass's own knobs through them.
    std::vector<DD::Image::Knob> copies;
    copies.reserve(m_knobs.size());
    for (auto const& knob : m_knobs)
    {
        copies.push_back(*knob);
    }
    return copies;
}

// When names repeat, the first knob made with that name takes the value; an unknown name throws
// invalid_argument.
void KnobPass::set(std::string const& name, int value)
{
    for (auto const& knob : m_knobs)
    {
        if (knob->name == name)
        {
            knob->hostValue = value;
            return;
        }
    }
    throw std::invalid_argument("No knob named \"" + name + "\" was made");
}

DD::Image::Knob* KnobPass::declare(int knobType, int storeType, void* value, char const* name, char const* label,
                                   void const* extra)
{
    // Counted in both modes; store depends on the count already including this call.
    ++m_calls;
    if (m_mode == Mode::Store)
    {
        // A store pass makes no knob, so a SetFlags right after this call applies to nothing.
        m_last = nullptr;
        store(knobType, storeType, value, name);
        return nullptr;
    }
    auto knob = std::make_unique<DD::Image::Knob>();
    knob->type = knobType;
    knob->storeType = storeType;
    knob->value = value;
    knob->name = copyOf(name);
    knob->label = copyOf(label);
    if (knobType == EnumerationKnob && extra != nullptr)
    {
        // Copies choice labels until the null pointer that ends the list.
        for (char const* const* choice = static_cast<char const* const*>(extra); *choice != nullptr; ++choice)
        {
            knob->choices.emplace_back(*choice);
        }
    }
    if (knobType == TextKnob)
    {
        knob->text = copyOf(static_cast<char const*>(extra));
    }
    // Only int-stored knobs get a host value, seeded from the plug-in's current int.
    if (storeType == IntStore && value != nullptr)
    {
        knob->hostValue = *static_cast<int const*>(value);
    }
    recordEvent({EventKind::KnobMade, this, {knobType, storeType}, 0.0, knob->name.value_or(std::string())});
    m_knobs.push_back(std::move(knob));
    // The pointer stays valid as the vector grows, because each knob lives in its own unique_ptr.
    m_last = m_knobs.back().get();
    return m_last;
}

// The n-th call of a store pass stands for the n-th knob made.
void KnobPass::store(int knobType, int storeType, void* value, char const* name)
{
    // m_calls already counts this call, so the first store call reads made knob 0.
    std::size_t const index = m_calls - 1;
    if (m_made == nullptr || index >= m_made->m_knobs.size())
    {
        recordEvent({EventKind::KnobNote, this, {}, 0.0, "store pass call without a knob made for it"});
        return;
    }
    DD::Image::Knob const& made = *m_made->m_knobs[index];
    // A type or name mismatch logs a note and leaves the plug-in's value as it is.
    if (made.type != knobType || made.name != copyOf(name))
    {
        recordEvent({EventKind::KnobNote, this, {}, 0.0, "store pass call does not match the knob made"});
        return;
    }
    if (storeType == IntStore && value != nullptr)
    {
        *static_cast<int*>(value) = made.hostValue;
    }
}

void KnobPass::flagLastKnob(unsigned long long flags)
{
    // The event is logged either way, with 0 in its first number when no knob was there to flag.
    bool const applied = m_last != nullptr;
    std::string name;
    if (applied)
    {
        m_last->flags |= flags;
        name = m_last->name.value_or(std::string());
    }
    recordEvent({EventKind::SetFlags, this, {applied ? 1 : 0, static_cast<long long>(flags)}, 0.0, name});
}

} // namespace hostemu
