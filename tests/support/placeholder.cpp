// Shared fakes of the host land here.
