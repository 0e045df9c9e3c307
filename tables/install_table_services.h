#pragma once
// The start-up of the table layer: installs the services that the document's own commands call
// (theTableServices(), theDocumentHooks().tableBoundary and the table-shape provider). The program calls it once
// at start-up, tests before they run a table command; calling it again installs the same services.

void InstallTableServices();
