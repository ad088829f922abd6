/*
 * Runs a writer record over a picture the way the host would. writePicture serves the picture
 * through an ImageSource as input 0 of a configured WriteOp, builds the writer, makes its knobs
 * once and applies the requested knob values. For each frame it then runs a Store pass to push
 * those values into the writer and calls execute. inspectWriter builds a writer on a default op
 * only to list its knobs and help text.
 */
#include "hostemu/WriterDrive.h"

#include <memory>
#include <stdexcept>

namespace hostemu
{

namespace
{

std::unique_ptr<DD::Image::Writer> build(DD::Image::Writer::Description const& record, WriteOp& op)
{
    if (record.constructor == nullptr)
    {
        throw std::invalid_argument("The writer record has no constructor");
    }
    return std::unique_ptr<DD::Image::Writer>(record.constructor(&op));
}

} // namespace

WriteRun writePicture(DD::Image::Writer::Description const& record, Picture const& picture,
                      WriteSettings const& settings)
{
    std::size_t const first = eventCount();
    ImageSource source(picture);
    WriteOp op;
    op.setInput(&source);
    op.setFormat(picture.width, picture.height);
    op.setDepth(settings.depth);
    op.setFilename(settings.filename);
    op.setChannelMap(settings.channelMap);
    if (settings.prepare)
    {
        // Runs after every setter, so prepare can override the configuration or arm faults on the
        // source.
        settings.prepare(source, op);
    }

    WriteRun run;
    {
        std::unique_ptr<DD::Image::Writer> writer = build(record, op);
        KnobPass made(KnobPass::Mode::Make);
        writer->knobs(made);
        // An unknown knob name throws from set before any frame runs.
        for (auto const& [name, value] : settings.knobValues)
        {
            made.set(name, value);
        }
        // With frames 0, knobs are still made but execute is never called.
        for (int frame = 0; frame < settings.frames; ++frame)
        {
            // A fresh store pass each frame, because matching is by call count, and a reused pass
            // would read past its made knobs.
            KnobPass stored(KnobPass::Mode::Store, &made);
            writer->knobs(stored);
            writer->execute();
        }
        // Copied before the scope ends; the writer is destroyed there, before the events are
        // collected.
        run.knobs = made.knobs();
    }
    run.events = eventsSince(first);
    run.criticals = criticalsOf(run.events, &op);
    run.progress = progressOf(run.events, &op);
    return run;
}

WriterOverview inspectWriter(DD::Image::Writer::Description const& record)
{
    WriteOp op;
    std::unique_ptr<DD::Image::Writer> writer = build(record, op);
    KnobPass made(KnobPass::Mode::Make);
    writer->knobs(made);
    WriterOverview overview;
    overview.knobs = made.knobs();
    char const* const help = writer->help();
    if (help != nullptr)
    {
        overview.help = help;
    }
    return overview;
}

} // namespace hostemu
