/*
 * Lists the queues of the default CUPS server and prints files to them. The queue's name ties the
 * two halves together: listing joins queue and instance with a slash, and submission splits them
 * at the first slash to look the destination up again. Everything taken from the library is copied
 * into strings, so its own lists are freed before each function returns.
 */
#include "platform/qt/cups_queues.h"

#include <cups/cups.h>

#include <cstring>

namespace {

std::string Option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? std::string(value) : std::string();
}

// The library keeps only the text of its latest failure, so this is called right after the call
// that failed. The fixed text keeps a refusal from reaching the user without a reason.
std::string LastError() {
    const char* text = cupsLastErrorString();
    return text != nullptr && *text != '\0' ? std::string(text) : std::string("print system error");
}

}  // namespace

std::vector<CupsQueue> ListCupsQueues() {
    std::vector<CupsQueue> queues;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        CupsQueue queue;
        queue.name = dest.name != nullptr ? dest.name : "";
        if (dest.instance != nullptr && *dest.instance != '\0') {
            queue.name += std::string("/") + dest.instance;
        }
        queue.makeAndModel = Option(dest, "printer-make-and-model");
        if (queue.makeAndModel.empty()) {
            // A queue of no known make is still a printer: its name stands for the make.
            queue.makeAndModel = queue.name;
        }
        queue.location = Option(dest, "printer-location");
        queue.deviceUri = Option(dest, "device-uri");
        if (!queue.name.empty()) {
            queues.push_back(std::move(queue));
        }
    }
    cupsFreeDests(count, dests);
    return queues;
}

std::string CupsQueuePort(const CupsQueue& queue) {
    if (!queue.location.empty()) {
        return queue.location;
    }
    return queue.deviceUri.empty() ? queue.name : queue.deviceUri;
}

CupsSubmission SubmitCupsJob(const std::string& queue, const std::string& pdfPath, const std::string& title,
                             const std::vector<std::pair<std::string, std::string>>& options) {
    CupsSubmission result;
    // "office/draft" splits into "office" and "draft". Without a slash find gives npos, so substr
    // takes the whole string as the name and the instance stays empty.
    const std::size_t slash = queue.find('/');
    const std::string name = queue.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : queue.substr(slash + 1);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (dest == nullptr) {
        result.reason = LastError();
        return result;
    }
    int count = 0;
    cups_option_t* jobOptions = nullptr;
    if (!instance.empty()) {
        // An instance is its queue with job options of its own; the queue's descriptive attributes are none.
        for (int i = 0; i < dest->num_options; ++i) {
            const char* option = dest->options[i].name;
            // The lengths 8 and 7 cover the prefixes with their hyphens. An instance's "sides" is
            // copied, its "printer-location" is not.
            if (std::strncmp(option, "printer-", 8) != 0 && std::strncmp(option, "marker-", 7) != 0 &&
                std::strcmp(option, "device-uri") != 0) {
                count = cupsAddOption(option, dest->options[i].value, count, &jobOptions);
            }
        }
    }
    // These come after the instance's options because cupsAddOption replaces an option of the same
    // name: the caller's value wins.
    for (const auto& [option, value] : options) {
        count = cupsAddOption(option.c_str(), value.c_str(), count, &jobOptions);
    }
    // The job goes to the bare queue name, so an instance has its effect only through the options
    // gathered above. The call answers a job number above 0, or 0 on failure.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), pdfPath.c_str(), title.c_str(), count, jobOptions);
    if (job > 0) {
        result.accepted = true;
    } else {
        result.reason = LastError();
    }
    cupsFreeOptions(count, jobOptions);
    cupsFreeDests(1, dest);
    return result;
}
