/*
 * Creates the temporary file, inflates the entry, stamps it and closes it, in that order; the
 * first step to fail skips the rest.
 */
#include "file_job.h"

namespace zip {

void RunFileJob(ArchiveView& view, std::vector<unsigned char>& buffer, Staging& staging, FileJob& job) {
  fs::OutputFile& out = job.out;
  job.created = staging.CreateTemporary(job.finalPath, job.folderLength, job.stagedNumber, out);
  if (!job.created) return;
  job.written = view.CopyEntry(job.position, job.size, buffer, out) && (!job.haveTimes || out.SetTimes(job.times)) &&
                (job.keepOpen || out.Close());
}

}  // namespace zip
