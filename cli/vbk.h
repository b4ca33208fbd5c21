// The backup-file tools of vardel-cli: inspect, recover and prepare backup files (.VBK)
// on the PC without the palmtop.
//
//   vbk list FILE
//   vbk extract FILE DIR [--password P]
//   vbk create [--compress] [--password P] [--description TEXT] --drive C DIR FILE
//
// A password given as "-" is read as one line from standard input, so it need not
// appear on the command line. Exit status: 0 success, 1 done but some entries were
// refused or damaged (each one reported), 2 bad usage or nothing done.
#pragma once

namespace vd::cli {

// argv[0] is "vbk", argv[1] the subcommand.
int RunVbk(int argc, char** argv);

}  // namespace vd::cli
