// The print system's queues as its client library reports them, and the submission of a finished job's PDF
// file to one: the job counts as printed only when the print system accepted it, and the reason it gives
// otherwise is kept for the user.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CupsQueue {
    std::string name;  // the queue, with "/instance" for an instance
    std::string makeAndModel;  // the queue's name when the print system knows none
    std::string location;
    std::string deviceUri;
};

// The queues the print system lists, in its order.
std::vector<CupsQueue> ListCupsQueues();

// Where a queue is: its location, else its device address, else its name (every queue has a port).
std::string CupsQueuePort(const CupsQueue& queue);

struct CupsSubmission {
    bool accepted = false;
    std::string reason;  // UTF-8, when not accepted
};

// Sends the PDF file as one job to the queue ("name" or "name/instance") with the job options (name and
// value pairs, added to the instance's own); accepted when the print system took the whole file.
CupsSubmission SubmitCupsJob(const std::string& queue, const std::string& pdfPath, const std::string& title,
                             const std::vector<std::pair<std::string, std::string>>& options);
