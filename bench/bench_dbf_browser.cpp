// The dBASE browser on a generated table of 100,000 records of 10 fields, each against a plain read of every
// record's bytes (the file read whole): Next through all records as the record form moves (the browser's
// callback, the title rebuilt and the record shown in the edits), a search from the top that only the last
// record meets, and the value list of a text field. The form runs on the fake dialog driver, whose view does nothing with a changed item, so these
// time the browser's and the form's own work; the goal is at most twice the baseline each. What the program
// pays on top, each changed edit laid out by its Qt widget, shows BM_NextOnQtWidgets (no goal).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/generated_dbf_table.h"
#include "platform/api/file.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_shot.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "tables/dbf_browser.h"
#include "tables/record_form_layout.h"
#include "textlib/dbf_file.h"

namespace {

constexpr long kRecords = 100'000;
constexpr int kNameField = 1;
constexpr int kNoteField = 8;

const GeneratedDbfTable& Table() {
    static const GeneratedDbfTable table(kRecords);
    return table;
}

class FixedMeasurer : public RecordFormMeasurer {
public:
    Size TextExtent(std::string_view text) override { return Size{static_cast<int>(text.size()) * 8, 16}; }
    int TextHeight() override { return 16; }
};

// The generated file open for reading with its header and record 0 read.
struct OpenTable {
    OpenTable() : file(Table().Path(), FileMode::Read), table(Table().Path()) {
        ok = table.ReadHeader(file) == kDbfOk && table.ReadRecord(0) == kDbfOk;
    }
    DiskFile file;
    CDbfFile table;
    bool ok = false;
};

void SetRecordsCounter(benchmark::State& state) {
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

// The baseline, plain: the file read whole and every record's name field touched.
void BM_ReadEveryRecord(benchmark::State& state) {
    for (auto _ : state) {
        std::uint64_t sum = 0;
        if (!ReadRecordsPlainly(Table().Path(), kNameField, [&](std::string_view name) {
                sum += static_cast<unsigned char>(name[0]);
            })) {
            state.SkipWithError("table");
            return;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetRecordsCounter(state);
}

// Each timed turn steps the form from record 0 to record `steps - 1`: by the browser's callback and
// ShowRecord, or (whole) as the form's Next button runs it, with the save question's look at the edits.
void StepThroughTheRecords(benchmark::State& state, CRecordFormDlg& dialog, DbfBrowseSession& session,
                           CDbfFile& table, long steps, bool whole) {
    for (auto _ : state) {
        state.PauseTiming();
        table.ReadRecord(0);
        dialog.m_nCurrentRecord = 0;
        dialog.ShowRecord(true);
        state.ResumeTiming();
        for (long r = 1; r < steps; ++r) {
            if (whole) {
                dialog.MoveRecord(kRecordNext);
                continue;
            }
            RecordRequest request;
            request.action = kRecordNext;
            request.recordNumber = dialog.m_nCurrentRecord;
            request.fields = &table;
            request.dialog = &dialog;
            dialog.m_nCurrentRecord = session.OnRecord(request);
            dialog.ShowRecord(true);
        }
        if (dialog.m_nCurrentRecord != steps - 1) {
            state.SkipWithError("not at the last record");
            break;
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate);
}

// Next from the first record to the last in the form on the fake dialog driver.
void NextThroughTheBrowser(benchmark::State& state, bool whole) {
    OpenTable open;
    if (!open.ok) {
        state.SkipWithError("table");
        return;
    }
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    FixedMeasurer measurer;
    CRecordFormDlg::SetDefaultMeasurer(&measurer);
    FakeDialogDriver driver;
    DbfBrowseSession session(open.table);
    const std::unique_ptr<CRecordFormDlg> form = MakeDbfBrowseForm(session, open.table);
    driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
        StepThroughTheRecords(state, dialog, session, open.table, kRecords, whole);
        dialog.EndDialog(IDCANCEL);
    });
    form->DoModal();
    CRecordFormDlg::SetDefaultMeasurer(nullptr);
    SetCurrentEventLoop(nullptr);
}

void BM_NextByTheCallbackAndShowRecord(benchmark::State& state) {
    NextThroughTheBrowser(state, false);
}

void BM_NextAsTheButtonRunsIt(benchmark::State& state) {
    NextThroughTheBrowser(state, true);
}

// A search from the top for a note that only the last record holds, as the form's search asks it.
void BM_SearchMetByTheLastRecord(benchmark::State& state) {
    OpenTable open;
    if (!open.ok) {
        state.SkipWithError("table");
        return;
    }
    DbfBrowseSession session(open.table);
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(open.table.GetCount()), 0);
    flags[kNoteField] = 1;
    const std::string wanted = "note " + std::to_string(kRecords - 1);
    for (auto _ : state) {
        open.table.SetText(kNoteField, wanted);
        RecordRequest request;
        request.action = kRecordSearch;
        request.searchFlags = flags.data();
        request.fields = &open.table;
        if (session.OnRecord(request) != kRecords - 1) {
            state.SkipWithError("not found");
            return;
        }
    }
    SetRecordsCounter(state);
}

// The drop-down list of the name field: its distinct values over the whole file.
void BM_ValueListOfATextField(benchmark::State& state) {
    OpenTable open;
    if (!open.ok) {
        state.SkipWithError("table");
        return;
    }
    DbfBrowseSession session(open.table);
    for (auto _ : state) {
        const std::vector<std::string> values = session.CollectValues(kNameField);
        if (values.size() != 4) {
            state.SkipWithError("values");
            return;
        }
        benchmark::DoNotOptimize(values.data());
    }
    SetRecordsCounter(state);
}

// What the program pays: Next by the callback and ShowRecord with the form on real Qt widgets (offscreen), each
// changed edit converted and set into its widget; over the first tenth of the records.
void BM_NextOnQtWidgets(benchmark::State& state) {
    OpenTable open;
    if (!open.ok) {
        state.SkipWithError("table");
        return;
    }
    EnsureQtWidgetApplication();
    static const std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    DbfBrowseSession session(open.table);
    const std::unique_ptr<CRecordFormDlg> form = MakeDbfBrowseForm(session, open.table);
    {
        QtDialogWindow window(*form);
        window.OpenDialog();
        StepThroughTheRecords(state, *form, session, open.table, kRecords / 10, false);
        form->EndDialog(IDCANCEL);
    }
    SetGraphics(nullptr);
}

}  // namespace

BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextByTheCallbackAndShowRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAsTheButtonRunsIt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMetByTheLastRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueListOfATextField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextOnQtWidgets)->Unit(benchmark::kMillisecond);
